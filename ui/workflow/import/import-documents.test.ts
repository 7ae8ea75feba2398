import { describe, expect, it } from 'vitest';
import {
  allocateDocument,
  readDocumentAnswer,
  rowErrors,
  submitArgs,
  submitDocument,
} from './import-documents';
import type { ImportValue } from './request-import';

const value = (over: Partial<ImportValue> = {}): ImportValue => ({
  displayId: 'OLD-1',
  requesterName: 'Ada',
  requesterEmail: null,
  requesterType: 'citizen',
  channel: 'email',
  sourceText: 'Minutes',
  arrivalDate: '2024-03-05',
  arrivalTime: '09:00',
  arrivalTimeDefaulted: true,
  ...over,
});

describe('documents of many rows', () => {
  it('send every cell as a variable, never inside the document text', () => {
    const hostile = value({
      displayId: 'X") { id } evil: deleteRequest(input: {id: "1',
      requesterName: 'Bobby "Tables" $d0',
      sourceText: 'line one\nline two } {',
    });
    const doc = submitDocument([
      submitArgs(value(), 'OLD-1', '2024-03-05T14:00:00.000Z'),
      submitArgs(hostile, hostile.displayId ?? '', '2024-03-06T14:00:00.000Z'),
    ]);
    for (const text of [hostile.displayId, hostile.requesterName, hostile.sourceText])
      expect(doc.query).not.toContain(text);
    expect(doc.query.match(/submitRequest\(/g)).toHaveLength(2);
    expect(doc.query).toContain('r1: submitRequest(displayId: $displayId1,');
    expect(doc.variables).toMatchObject({
      displayId1: hostile.displayId,
      requesterName1: hostile.requesterName,
      sourceText1: hostile.sourceText,
      status0: 'intake',
      clockEventsJson0: '[]',
      appealed0: false,
      requesterEmail0: null,
      arrivalAt1: '2024-03-06T14:00:00.000Z',
    });
    expect(allocateDocument(['2024', '2023'])).toEqual({
      query:
        'mutation ($y0: String!, $y1: String!) { a0: allocateDisplayId(year: $y0) a1: allocateDisplayId(year: $y1) }',
      variables: { y0: '2024', y1: '2023' },
    });
  });

  it('read each row’s fate from the answer, a missing answer counting as a failure', () => {
    const answer = readDocumentAnswer({
      data: { r0: { id: 'a' }, r1: null, r2: null, r3: { id: 'd' } },
      errors: [
        { message: 'displayId OLD-2 is already used', path: ['r1'] },
        { message: '', path: ['r2'] },
        { message: 'unrelated', path: [] },
      ],
    });
    expect(rowErrors(answer, 'r', 5, 'create failed')).toEqual([
      null,
      'displayId OLD-2 is already used',
      'create failed',
      null,
      'create failed',
    ]);
  });

  it.each([null, 'text', { data: 'x', errors: 'y' }])('an odd answer %j reads as empty', (raw) => {
    expect(readDocumentAnswer(raw)).toEqual({ data: {}, errors: [] });
  });
});
