/**
 * Deciding many files at once: which files a decision can apply to, why the
 * others are skipped, and the one-line summary shown afterwards.
 */
import { storedSpelling } from '../status-machines';
import { countOf } from '../plural';

export type BulkTarget = 'cleared' | 'needs_redaction' | 'withheld';

export const BULK_TARGET_LABELS: Readonly<Record<BulkTarget, string>> = {
  cleared: 'OK to release',
  needs_redaction: 'Black out parts first',
  withheld: "Keep private — don't release",
};

export const BULK_TARGETS: readonly BulkTarget[] = ['cleared', 'needs_redaction', 'withheld'];

export type SkipReason = 'not_pending' | 'scan_pending' | 'scan_infected' | 'scan_error';

/** Skip reasons in the order summaries list them. */
export const SKIP_REASONS: readonly SkipReason[] = [
  'not_pending',
  'scan_pending',
  'scan_infected',
  'scan_error',
];

export const SKIP_REASON_TEXT: Readonly<Record<SkipReason, string>> = {
  not_pending: 'already decided',
  scan_pending: 'still being scanned for viruses',
  scan_infected: 'failed the virus scan',
  scan_error: "the virus scan didn't finish",
};

export interface BulkFile {
  id: string;
  state?: string | null;
  scanState?: string | null;
}

export interface Eligibility<F extends BulkFile> {
  eligible: F[];
  skipped: { file: F; reason: SkipReason }[];
}

function skipReason(file: BulkFile, target: BulkTarget): SkipReason | null {
  if (storedSpelling(file.state) !== 'internal_pending_review') return 'not_pending';
  if (target !== 'cleared') return null;
  const scan = storedSpelling(file.scanState);
  if (scan === 'infected') return 'scan_infected';
  if (scan === 'error') return 'scan_error';
  if (scan !== 'clean' && scan !== 'skipped') return 'scan_pending';
  return null;
}

export function bulkEligibility<F extends BulkFile>(
  files: readonly F[],
  target: BulkTarget,
): Eligibility<F> {
  const result: Eligibility<F> = { eligible: [], skipped: [] };
  for (const file of files) {
    const reason = skipReason(file, target);
    if (reason) result.skipped.push({ file, reason });
    else result.eligible.push(file);
  }
  return result;
}

/** Skip counts in the fixed order, zero counts left out. */
export function skipCounts(
  skipped: readonly { reason: SkipReason }[],
): { reason: SkipReason; count: number }[] {
  return SKIP_REASONS.map((reason) => ({
    reason,
    count: skipped.filter((s) => s.reason === reason).length,
  })).filter((c) => c.count > 0);
}

/** "1 already decided; 2 still being scanned for viruses". */
export function skipList(skipped: readonly { reason: SkipReason }[]): string {
  return skipCounts(skipped)
    .map((c) => `${c.count} ${SKIP_REASON_TEXT[c.reason]}`)
    .join('; ');
}

export interface BulkOutcome {
  target: BulkTarget;
  applied: number;
  skipped: readonly { reason: SkipReason }[];
  failed: number;
}

/**
 * "2 files set to “ok to release” · 3 skipped (1 already decided; 2 still
 * being scanned for viruses)", or "Nothing to do — no files were selected."
 */
export function bulkSummary(outcome: BulkOutcome): string {
  const parts: string[] = [];
  if (outcome.applied > 0) {
    const label = BULK_TARGET_LABELS[outcome.target].toLowerCase();
    parts.push(`${countOf(outcome.applied, 'file', 'files')} set to \u201c${label}\u201d`);
  }
  if (outcome.skipped.length > 0) {
    parts.push(`${outcome.skipped.length} skipped (${skipList(outcome.skipped)})`);
  }
  if (outcome.failed > 0) {
    parts.push(`${outcome.failed} couldn't be changed (try again or decide individually)`);
  }
  return parts.length > 0 ? parts.join(' · ') : 'Nothing to do — no files were selected.';
}

/** "OK to release — applying to 2 of 5 selected · 3 skipped (…)" line of the bulk bar. */
export function bulkPreviewLine(
  target: BulkTarget,
  eligibility: Eligibility<BulkFile>,
  selected: number,
): string {
  const parts = skipCounts(eligibility.skipped).map(
    (c) => `${c.count} skipped (${SKIP_REASON_TEXT[c.reason]})`,
  );
  const counts = parts.length > 0 ? ` · ${parts.join('; ')}` : '';
  return `${BULK_TARGET_LABELS[target]} — applying to ${eligibility.eligible.length} of ${selected} selected${counts}`;
}

export interface SingleDecision {
  fileId: string;
  expectedState: 'internal_pending_review';
  to: BulkTarget | 'discarded';
  exemptions?: string[];
  adoptedFrom?: string;
  otherReason?: string;
}

/** The arguments of one file's decision: empty reasons and blank text are left out. */
export function decisionArgs(
  fileId: string,
  to: SingleDecision['to'],
  options: { exemptions?: readonly string[]; adoptedFrom?: string; otherReason?: string } = {},
): SingleDecision {
  const args: SingleDecision = { fileId, expectedState: 'internal_pending_review', to };
  if (options.exemptions && options.exemptions.length > 0)
    args.exemptions = [...options.exemptions];
  if (options.adoptedFrom) args.adoptedFrom = options.adoptedFrom;
  const other = options.otherReason?.trim();
  if (other) args.otherReason = other;
  return args;
}

/**
 * Runs the single-file decision for each eligible file, one after another; a
 * refusal counts as failed and does not stop the others.
 */
export async function applyBulk<F extends BulkFile>(
  files: readonly F[],
  target: BulkTarget,
  decide: (args: SingleDecision) => Promise<void>,
  exemptions: readonly string[] = [],
): Promise<{ outcome: BulkOutcome; applied: F[]; failed: F[] }> {
  const { eligible, skipped } = bulkEligibility(files, target);
  const applied: F[] = [];
  const failed: F[] = [];
  for (const file of eligible) {
    try {
      await decide(decisionArgs(file.id, target, target === 'withheld' ? { exemptions } : {}));
      applied.push(file);
    } catch {
      failed.push(file);
    }
  }
  return {
    outcome: { target, applied: applied.length, skipped, failed: failed.length },
    applied,
    failed,
  };
}
