import { describe, expect, it } from 'vitest';
import {
  composeLetter,
  exemptionParagraphsText,
  fillInFieldLabel,
  fillInFields,
  letterReadiness,
  mergeFields,
  mergeTemplate,
  readLetterhead,
  type LetterComposition,
} from './letter-composer';
import {
  LETTER_TYPE_OPTIONS,
  letterTemplate,
  letterTemplatePack,
  type LetterTemplate,
} from './letter-templates';

const template = (kind: string): LetterTemplate => {
  const t = letterTemplate(kind);
  if (!t) throw new Error(`no template ${kind}`);
  return t;
};

describe('letter-template pack', () => {
  it('has the nine templates in composer order, each keyed by its kind', () => {
    expect(letterTemplatePack.templates.map((t) => t.key)).toEqual(
      LETTER_TYPE_OPTIONS.map((o) => o.kind),
    );
    for (const t of letterTemplatePack.templates) expect(t.kind).toBe(t.key);
  });

  it.each([
    [
      'acknowledgment',
      [
        'requester_name',
        'received_date',
        'request_id',
        'request_summary',
        'approximate_date',
        'rao_name',
        'agency_name',
      ],
    ],
    [
      'extension',
      [
        'requester_name',
        'request_id',
        'received_date',
        'extension_reason',
        'revised_date',
        'rao_name',
        'agency_name',
      ],
    ],
    [
      'grant',
      [
        'requester_name',
        'request_id',
        'received_date',
        'delivery_method',
        'fee_statement',
        'rao_name',
        'agency_name',
      ],
    ],
    [
      'partial-grant',
      [
        'requester_name',
        'request_id',
        'received_date',
        'delivery_method',
        'exemption_paragraphs',
        'appeals_officer_name',
        'appeals_officer_address',
        'rao_name',
        'agency_name',
      ],
    ],
    [
      'denial',
      [
        'requester_name',
        'request_id',
        'received_date',
        'exemption_paragraphs',
        'appeals_officer_name',
        'appeals_officer_address',
        'rao_name',
        'agency_name',
      ],
    ],
    [
      'no-records-retained',
      [
        'requester_name',
        'request_id',
        'received_date',
        'record_description',
        'retention_period',
        'retention_basis',
        'date_window',
        'search_description',
        'appeals_officer_name',
        'appeals_officer_address',
        'rao_name',
        'agency_name',
      ],
    ],
    [
      'no-records-found',
      [
        'requester_name',
        'request_id',
        'received_date',
        'record_description',
        'search_description',
        'appeals_officer_name',
        'appeals_officer_address',
        'rao_name',
        'agency_name',
      ],
    ],
    [
      'fee-estimate',
      [
        'requester_name',
        'request_id',
        'received_date',
        'fee_amount',
        'fee_basis',
        'payment_instructions',
        'rao_name',
        'agency_name',
      ],
    ],
    [
      'appeal-determination',
      [
        'requester_name',
        'appeal_received_date',
        'request_id',
        'appeal_determination',
        'appeal_reasoning',
        'appeals_officer_name',
        'agency_name',
      ],
    ],
  ])('%s merge fields in order', (kind, fields) => {
    expect(mergeFields(template(kind).body)).toEqual(fields);
  });

  it('separates paragraphs by a blank line and the closing lines by single breaks', () => {
    expect(
      template('grant').body.endsWith(
        'reference the number above.\n\nSincerely,\n{{rao_name}}\nRecords Access Officer\n{{agency_name}}',
      ),
    ).toBe(true);
    expect(
      template('appeal-determination').body.endsWith(
        'Sincerely,\n{{appeals_officer_name}}\nFOIL Appeals Officer\n{{agency_name}}',
      ),
    ).toBe(true);
  });

  it('has sixteen exemption paragraphs a … p', () => {
    expect(letterTemplatePack.exemptionParagraphs.map((p) => p.ref)).toEqual(
      [...'abcdefghijklmnop'].map((l) => `exemption-87-2-${l}`),
    );
  });
});

describe('mergeFields and mergeTemplate', () => {
  it('allows spaces inside braces and names with dots and hyphens', () => {
    expect(mergeFields('{{ a }} {{b.c}} {{a}} {{d-e_f}} {{not a field}}')).toEqual([
      'a',
      'b.c',
      'd-e_f',
    ]);
  });

  it.each([
    ['Dear {{ name }},', { name: 'Ann' }, 'Dear Ann,'],
    ['Dear {{name}},', { name: '' }, 'Dear {{name}},'],
    ['Dear {{name}},', {}, 'Dear {{name}},'],
    ['{{a}}{{a}}', { a: 'x' }, 'xx'],
    ['{{a}}', { a: '{{b}}', b: 'y' }, '{{b}}'],
    ['{{toString}}', {}, '{{toString}}'],
    ['cost {{fee}}', { fee: '$5 & $$' }, 'cost $5 & $$'],
  ])('%s with %j', (body, values, expected) => {
    expect(mergeTemplate(body, values)).toBe(expected);
  });
});

describe('exemptionParagraphsText', () => {
  it('keeps the given order, skips unknown refs, and joins with a blank line', () => {
    const text = exemptionParagraphsText([
      'exemption-87-2-f',
      'exemption-87-2-zz',
      'exemption-87-2-a',
    ]);
    const [first, second, ...rest] = text.split('\n\n');
    expect(first).toContain('§87(2)(f)');
    expect(second).toContain('§87(2)(a)');
    expect(rest).toEqual([]);
  });
});

describe('composeLetter', () => {
  const letterhead = { agencyName: 'Town of Lakeview', address: '1 Main St', footer: '' };

  it('fills the letterhead and the cited paragraphs', () => {
    const letter = composeLetter(
      template('denial'),
      letterhead,
      ['exemption-87-2-b'],
      'Your request',
      {
        requester_name: 'Ann Lee',
        request_id: 'REQ-2026-0001',
      },
    );
    expect(letter.kind).toBe('denial');
    expect(letter.subject).toBe('Your request');
    expect(letter.body).toContain('Dear Ann Lee,');
    expect(letter.body).toContain('unwarranted invasion of personal privacy');
    expect(letter.body.endsWith('Records Access Officer\nTown of Lakeview')).toBe(true);
    expect(letter.body).toContain('received on {{received_date}}');
  });

  it('lets a user value override the letterhead', () => {
    const letter = composeLetter(template('grant'), letterhead, [], 's', {
      agency_name: 'Village Clerk',
    });
    expect(letter.body.endsWith('\nVillage Clerk')).toBe(true);
  });

  it('leaves the exemption field visible when nothing is cited', () => {
    expect(composeLetter(template('denial'), null, [], 's', {}).body).toContain(
      '{{exemption_paragraphs}}',
    );
  });
});

describe('fill-in fields', () => {
  it('omit the exemption paragraphs and the letterhead fields', () => {
    expect(fillInFields(template('denial'))).toEqual([
      'requester_name',
      'request_id',
      'received_date',
      'appeals_officer_name',
      'appeals_officer_address',
      'rao_name',
    ]);
  });

  it.each([
    ['requester_name', 'Requester name'],
    ['appeals_officer_address', 'Appeals officer address'],
    ['a__b--c', 'A b c'],
    ['date-window', 'Date window'],
  ])('%s → %s', (name, label) => {
    expect(fillInFieldLabel(name)).toBe(label);
  });
});

describe('letterReadiness', () => {
  const filled = (kind: string) =>
    Object.fromEntries(fillInFields(template(kind)).map((f) => [f, 'x'])) as Record<string, string>;
  const composition = (over: Partial<LetterComposition>): LetterComposition => ({
    templateKind: 'denial',
    subject: 'Subject',
    values: filled('denial'),
    exemptionRefs: ['exemption-87-2-a'],
    ...over,
  });

  it.each<[string, Partial<LetterComposition>, string | null]>([
    ['complete', {}, null],
    ['unknown kind', { templateKind: 'apology' }, 'No template is available for that letter type.'],
    ['blank subject', { subject: '  ' }, 'Add a subject for the letter.'],
    [
      'empty fields',
      { values: { ...filled('denial'), request_id: '', rao_name: ' ' } },
      'Fill in: {{request_id}}, {{rao_name}}',
    ],
    ['no exemption on a denial', { exemptionRefs: [] }, 'Pick at least one exemption to cite.'],
    [
      'no exemption needed for no-records-found',
      { templateKind: 'no-records-found', values: filled('no-records-found'), exemptionRefs: [] },
      null,
    ],
    [
      'no exemption needed for no-records-retained',
      {
        templateKind: 'no-records-retained',
        values: filled('no-records-retained'),
        exemptionRefs: [],
      },
      null,
    ],
    [
      'partial grant needs one',
      { templateKind: 'partial-grant', values: filled('partial-grant'), exemptionRefs: [] },
      'Pick at least one exemption to cite.',
    ],
  ])('%s', (_name, over, message) => {
    expect(letterReadiness(composition(over))).toEqual(
      message === null ? { ready: true } : { ready: false, message },
    );
  });

  it('checks the recipient first when sending from the request page', () => {
    expect(letterReadiness(composition({ subject: '' }), { recipient: '' })).toEqual({
      ready: false,
      message: "Add the recipient's email address.",
    });
    expect(letterReadiness(composition({}), { recipient: 'a@b.org' })).toEqual({ ready: true });
  });
});

describe('readLetterhead', () => {
  it.each([
    [
      '{"agencyName":"Town","address":"1 Main","footer":"f"}',
      { agencyName: 'Town', address: '1 Main', footer: 'f' },
    ],
    [
      { agencyName: 7, address: 'A' },
      { agencyName: '', address: 'A', footer: '' },
    ],
    ['not json', { agencyName: '', address: '', footer: '' }],
  ])('%j', (stored, expected) => {
    expect(readLetterhead(stored)).toEqual(expected);
  });
});
