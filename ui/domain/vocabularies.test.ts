import { describe, expect, it } from 'vitest';
import {
  FILE_STATE_LABELS,
  IMPORT_REQUESTER_TYPES,
  REQUEST_STATUS_LABELS,
  REQUESTER_TYPE_LABELS,
  WORK_ORDER_STATUS_LABELS,
  vocabularyLabel,
} from './vocabularies';

describe('vocabularyLabel', () => {
  it.each<[Readonly<Record<string, string>>, string | null | undefined, string]>([
    [REQUEST_STATUS_LABELS, 'deflected', 'Closed (no records)'],
    [WORK_ORDER_STATUS_LABELS, 'in_progress', 'In progress'],
    [WORK_ORDER_STATUS_LABELS, 'in-progress', 'In progress'],
    [WORK_ORDER_STATUS_LABELS, 'expired-rerouted', 'Expired & rerouted'],
    [FILE_STATE_LABELS, 'internal_pending_review', 'Pending review'],
    [REQUEST_STATUS_LABELS, 'archived', 'archived'],
    [REQUEST_STATUS_LABELS, '', '—'],
    [REQUEST_STATUS_LABELS, null, '—'],
    [REQUEST_STATUS_LABELS, undefined, '—'],
  ])('%#: %s', (labels, value, expected) => {
    expect(vocabularyLabel(labels, value)).toBe(expected);
  });

  it('the spreadsheet import offers every requester type but incarcerated', () => {
    expect(IMPORT_REQUESTER_TYPES).toEqual(
      Object.keys(REQUESTER_TYPE_LABELS).filter((t) => t !== 'incarcerated'),
    );
  });
});
