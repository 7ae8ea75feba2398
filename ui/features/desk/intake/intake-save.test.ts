import { describe, expect, it } from 'vitest';
import { tenantCalendar } from '../../../domain/tenant-calendar';
import { localToInstant } from '../../../domain/time-zone';
import { agencyFieldProblem, agencyFieldsCollapse } from './agency-field-check';
import { collectAnswers, readIntakeFields } from '../../../domain/agency-fields';
import { deadlinePreview } from './deadline-preview';
import { emptyIntakeForm } from './intake-form';
import { intakeFileOf, newRequestFields } from './request-fields';

const fields = readIntakeFields(
  JSON.stringify({
    v: 1,
    fields: [
      {
        key: 'zip',
        label: 'ZIP',
        type: 'text',
        required: false,
        pattern: '^\\d{5}$',
        patternError: 'Enter a 5-digit ZIP',
        enabled: true,
        order: 2,
      },
      {
        key: 'address',
        label: 'Mailing address',
        type: 'textarea',
        required: true,
        enabled: true,
        order: 0,
      },
      {
        key: 'consent',
        label: 'Consent',
        type: 'checkbox',
        required: true,
        enabled: true,
        order: 1,
      },
      {
        key: 'state',
        label: 'State',
        type: 'text',
        required: false,
        pattern: '^[A-Z]{2}$',
        enabled: true,
        order: 3,
      },
      { key: 'old', label: 'Old question', type: 'text', required: true, enabled: false, order: 4 },
      { key: 'zip', label: 'Duplicate key', type: 'text', required: true, enabled: true, order: 5 },
      { key: 'bad', label: 'Bad type', type: 'colour', enabled: true },
    ],
  }),
);

describe('agency fields at save', () => {
  it('reads the schema in order, skipping duplicates and unknown types', () => {
    expect(fields.map((f) => f.key)).toEqual(['address', 'consent', 'zip', 'state', 'old']);
  });

  it.each([
    [{}, 'Please fill in required field(s): Mailing address, Consent.'],
    [{ address: '  ', consent: true }, 'Please fill in required field(s): Mailing address.'],
    [{ address: '1 Main St', consent: false }, 'Please fill in required field(s): Consent.'],
    [
      { address: '1 Main St', consent: true, zip: '1234', state: 'ny' },
      'Enter a 5-digit ZIP State is not in the expected format',
    ],
    [{ address: '1 Main St', consent: true, zip: ' 12345 ', state: '' }, null],
  ])('answers %o → %s', (answers, problem) => {
    expect(agencyFieldProblem(fields, answers)).toBe(problem);
  });

  it('keeps trimmed texts and ticked boxes only', () => {
    expect(
      collectAnswers(fields, {
        address: ' 1 Main St ',
        consent: true,
        zip: '',
        state: ' ',
        old: 'x',
      }),
    ).toEqual({
      address: '1 Main St',
      consent: true,
    });
    expect(collectAnswers(fields, { consent: false })).toEqual({});
  });

  it('collapses more than four shown questions', () => {
    expect(agencyFieldsCollapse(fields)).toEqual({ collapsible: false, countText: '4 fields' });
    const five = readIntakeFields([...'abcde'].map((k) => ({ key: k, label: k, type: 'text' })));
    expect(agencyFieldsCollapse(five)).toEqual({ collapsible: true, countText: '5 fields' });
  });

  it.each(['not json', '[1,2]', 'null', '{"fields":"x"}'])('reads %s as no questions', (stored) => {
    expect(readIntakeFields(stored)).toEqual([]);
  });
});

describe('newRequestFields', () => {
  const zone = 'America/New_York';
  const form = {
    ...emptyIntakeForm(new Date()),
    requesterName: ' Ana Ruiz ',
    requesterEmail: ' ana@example.org ',
    channel: 'walk_in',
    requestText: '  All 2025 minutes  ',
    receivedDate: '2026-03-10',
    receivedTime: '10:05',
  };
  const preview = deadlinePreview(form, tenantCalendar());
  if (!preview) throw new Error('preview expected');
  const arrivalAt = localToInstant('2026-03-10', 605, zone);

  it('converts the arrival in the agency zone', () => {
    expect(arrivalAt).toBe('2026-03-10T14:05:00.000Z');
  });

  it('builds the request with its arrival, trimmed texts and the file to attach, and no dates', () => {
    const file = intakeFileOf(new File(['x'.repeat(42)], 'letter.eml', { type: 'message/rfc822' }));
    const fields = newRequestFields({
      form,
      displayId: 'REQ-2026-0101',
      arrivalAt,
      answers: { zip: '12345' },
      files: [file],
    });
    expect(fields).toMatchObject({
      displayId: 'REQ-2026-0101',
      status: 'intake',
      requesterName: 'Ana Ruiz',
      requesterEmail: 'ana@example.org',
      requesterType: 'citizen',
      channel: 'walk_in',
      sourceText: 'All 2025 minutes',
      arrivalAt,
      clockEventsJson: '[]',
      appealed: false,
      customFieldsJson: '{"zip":"12345"}',
    });
    // The server computes the clock and its dates from the arrival and the events.
    for (const computed of [
      'clockStateJson',
      'deemedReceiptDate',
      'initialResponseDue',
      'substantiveResponseDue',
      'appealWindowEnds',
    ]) {
      expect(fields).not.toHaveProperty(computed);
    }
    // The backend links the requester's profile itself, in the same transaction.
    expect(fields).not.toHaveProperty('requesterId');
    expect(JSON.parse(fields.filesJson ?? '')).toEqual([
      { name: 'letter.eml', contentType: 'message/rfc822', size: 42, channel: 'email' },
    ]);
  });

  it('leaves out the e-mail, answers and files when there are none', () => {
    const fields = newRequestFields({
      form: { ...form, requesterEmail: '  ' },
      displayId: 'REQ-2026-0102',
      arrivalAt,
      answers: {},
    });
    expect(fields).not.toHaveProperty('requesterEmail');
    expect(fields).not.toHaveProperty('customFieldsJson');
    expect(fields).not.toHaveProperty('filesJson');
    expect(intakeFileOf({ name: 'scan', type: '', size: 0 })).toEqual({
      name: 'scan',
      size: 0,
      channel: 'email',
    });
  });
});
