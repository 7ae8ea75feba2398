/**
 * Reading the open personal-information and exemption suggestions stored on
 * files. Unusable JSON is ignored; the last suggestion read for a file wins.
 */
import { PII_CATEGORY_LABELS } from '../vocabularies';

export interface PiiDetection {
  category: string;
  snippet: string;
  locator?: string;
  confidence?: number;
}

export interface SuggestedExemption {
  id: string;
  citation: string;
  label: string;
  reasoning: string;
}

interface SuggestionBase {
  id: string;
  fileId: string;
  disclaimer: string;
  modelId: string | null;
  promptVersion: string | null;
}

export interface PiiSuggestion extends SuggestionBase {
  detections: PiiDetection[];
}

export interface ExemptionSuggestion extends SuggestionBase {
  exemptions: SuggestedExemption[];
}

export interface SuggestionRecord {
  id: string;
  kind?: string | null;
  targetKind?: string | null;
  targetId?: string | null;
  contentJson?: unknown;
  provenanceJson?: unknown;
}

export function piiCategoryLabel(category: string): string {
  return (PII_CATEGORY_LABELS as Readonly<Record<string, string>>)[category] ?? category;
}

type JsonObject = Record<string, unknown>;

function asObject(value: unknown): JsonObject | null {
  let doc = value;
  if (typeof doc === 'string') {
    try {
      doc = JSON.parse(doc);
    } catch {
      return null;
    }
  }
  return doc && typeof doc === 'object' && !Array.isArray(doc) ? (doc as JsonObject) : null;
}

const text = (v: unknown): string => (typeof v === 'string' ? v : '');

function base(record: SuggestionRecord, content: JsonObject): SuggestionBase {
  const provenance = asObject(record.provenanceJson);
  return {
    id: record.id,
    fileId: record.targetId ?? '',
    disclaimer: text(content.disclaimer),
    modelId: provenance && typeof provenance.modelId === 'string' ? provenance.modelId : null,
    promptVersion:
      provenance && typeof provenance.promptVersion === 'string' ? provenance.promptVersion : null,
  };
}

/** Open suggestions per file id, one of each kind. */
export function suggestionsByFile(records: readonly SuggestionRecord[]): {
  pii: Map<string, PiiSuggestion>;
  exemption: Map<string, ExemptionSuggestion>;
} {
  const pii = new Map<string, PiiSuggestion>();
  const exemption = new Map<string, ExemptionSuggestion>();
  for (const record of records) {
    if (record.targetKind !== 'fileNode' || !record.targetId) continue;
    const content = asObject(record.contentJson);
    if (!content) continue;
    if (record.kind === 'pii') {
      const list = Array.isArray(content.detections) ? content.detections : [];
      const detections: PiiDetection[] = [];
      for (const item of list) {
        const d = asObject(item);
        if (!d || typeof d.category !== 'string' || !d.category) continue;
        const detection: PiiDetection = { category: d.category, snippet: text(d.snippet) };
        if (typeof d.locator === 'string') detection.locator = d.locator;
        if (typeof d.confidence === 'number') detection.confidence = d.confidence;
        detections.push(detection);
      }
      pii.set(record.targetId, { ...base(record, content), detections });
    } else if (record.kind === 'exemption') {
      const list = Array.isArray(content.exemptions) ? content.exemptions : [];
      const exemptions: SuggestedExemption[] = [];
      for (const item of list) {
        const e = asObject(item);
        if (!e || typeof e.id !== 'string' || !e.id) continue;
        exemptions.push({
          id: e.id,
          citation: text(e.citation),
          label: text(e.label),
          reasoning: text(e.reasoning),
        });
      }
      exemption.set(record.targetId, { ...base(record, content), exemptions });
    }
  }
  return { pii, exemption };
}

/** Suggested ids that exist among the options, each once, in suggested order. */
export function pretickedIds(
  suggested: readonly SuggestedExemption[],
  optionIds: ReadonlySet<string>,
): string[] {
  const out: string[] = [];
  for (const s of suggested) {
    if (optionIds.has(s.id) && !out.includes(s.id)) out.push(s.id);
  }
  return out;
}

/** The tenant's switches for the two review kinds (`aiConfigJson`). */
export function reviewAiSwitches(aiConfigJson: unknown): { pii: boolean; exemption: boolean } {
  const config = asObject(aiConfigJson);
  if (!config || config.enabled !== true) return { pii: false, exemption: false };
  const kinds =
    config.kinds && typeof config.kinds === 'object' ? (config.kinds as JsonObject) : {};
  return { pii: kinds.pii === true, exemption: kinds.exemption === true };
}
