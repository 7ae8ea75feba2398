/** What the canned-responses screen reads and writes. */
import { callMutation, checked } from '../../../shared/data/backend-call';
import { model } from '../../../shared/data/client';
import { listAll } from '../../../shared/data/list-all';
import { readSession } from '../../../shared/session/read-session';
import {
  buildExemptionCatalog,
  exemptionsById,
  type ExemptionEntry,
} from '../../../domain/exemption-catalog';
import type { BlockDraft, StoredBlock } from '../../../domain/canned-responses';

export interface OpenDraft {
  id: string;
  requestId: string | null;
  contentJson: unknown;
  provenanceJson: unknown;
  request: { displayId: string; requesterName: string } | null;
}

export function loadBlocks(): Promise<StoredBlock[]> {
  return listAll((o) =>
    model('CannedResponse').list({
      ...o,
      selectionSet: ['id', 'title', 'body', 'category', 'active', 'order', 'sourceDefaultKey'],
    }),
  );
}

/** Open letter drafts, each with the number and requester of its request when it has one. */
export async function loadDrafts(): Promise<OpenDraft[]> {
  const suggestions = await listAll((o) =>
    model('Suggestion').list({
      ...o,
      filter: { and: [{ kind: { eq: 'letter-draft' } }, { state: { eq: 'open' } }] },
      selectionSet: ['id', 'requestId', 'contentJson', 'provenanceJson'],
    }),
  );
  const ids = [...new Set(suggestions.map((s) => s.requestId).filter((x): x is string => !!x))];
  const requests = new Map(
    await Promise.all(
      ids.map(async (id) => {
        const r = checked(
          await model('Request').get(
            { id },
            { selectionSet: ['id', 'displayId', 'requesterName'] },
          ),
          'load failed',
        );
        return [
          id,
          r ? { displayId: r.displayId ?? id, requesterName: r.requesterName } : null,
        ] as const;
      }),
    ),
  );
  return suggestions.map((s) => ({
    id: s.id,
    requestId: s.requestId ?? null,
    contentJson: s.contentJson,
    provenanceJson: s.provenanceJson,
    request: s.requestId ? (requests.get(s.requestId) ?? null) : null,
  }));
}

export async function loadExemptionCatalog(): Promise<Map<string, ExemptionEntry>> {
  const agency = await listAll((o) =>
    model('Exemption').list({
      ...o,
      selectionSet: ['id', 'label', 'citation', 'notes', 'letterParagraph', 'active'],
    }),
  );
  return exemptionsById(buildExemptionCatalog(agency));
}

export async function currentTenantId(): Promise<string | null> {
  return (await readSession()).tenantId;
}

export async function saveBlock(draft: BlockDraft, tenantId: string): Promise<void> {
  if (draft.id) {
    checked(
      await model('CannedResponse').update({
        id: draft.id,
        title: draft.title,
        body: draft.body,
        category: draft.category,
      }),
      'save failed',
    );
    return;
  }
  checked(
    await model('CannedResponse').create({
      tenantId,
      title: draft.title,
      body: draft.body,
      category: draft.category,
      active: true,
      ...(draft.sourceDefaultKey ? { sourceDefaultKey: draft.sourceDefaultKey } : {}),
    }),
    'save failed',
  );
}

export async function deleteBlock(id: string): Promise<void> {
  checked(await model('CannedResponse').delete({ id }), 'delete failed');
}

export async function dismissDraft(id: string): Promise<void> {
  await callMutation(
    'decideSuggestion',
    { suggestionId: id, decision: 'dismissed' },
    'dismiss failed',
  );
}
