/**
 * The built-in statute pack: New York State Freedom of Information Law.
 *
 * This is data the clock counts with. Changing a duration, a holiday or a
 * shift rule changes legal deadlines for every agency, so each change needs a
 * new pack version and changelog entry. The start-up check
 * (`checkBuiltInStatutePack`) refuses to run the interface on a malformed pack.
 */
import type { CalendarDate } from './calendar-date';
import type { StatutePack } from './statute-pack';

const d = (text: string) => text as CalendarDate;

const sunset = (date: string) =>
  `Program sunset ${date}; the entry stays in the catalog until the pack is updated.`;

export const builtInStatutePack: StatutePack = {
  id: 'ny-foil',
  version: '0.1.0',
  jurisdiction: 'New York State',
  statute: {
    name: 'Freedom of Information Law',
    citation: 'NY Public Officers Law §§84–90',
    sourceUrl: 'https://www.nysenate.gov/legislation/laws/PBO/A6',
  },
  deadlines: [
    {
      rule: 'R-202',
      duration: 5,
      unit: 'business-days',
      anchor: 'deemed-receipt',
      kind: 'deadline',
      citation: 'POL §89(3)(a)',
      notes: 'Grant, written denial, or written acknowledgment with an approximate date.',
    },
    {
      rule: 'R-303',
      duration: 20,
      unit: 'business-days',
      anchor: 'acknowledgment-date',
      kind: 'ceiling',
      citation: 'POL §89(3)(a); COOG time-limits guidance',
      notes: 'Latest approximate response date an acknowledgment may state.',
    },
    {
      rule: 'R-601',
      duration: 30,
      unit: 'calendar-days',
      anchor: 'denial-date',
      kind: 'window',
      citation: 'POL §89(4)(a)',
      notes: "The requester's window to appeal a denial.",
    },
    {
      rule: 'R-605',
      duration: 10,
      unit: 'business-days',
      anchor: 'appeal-receipt-date',
      kind: 'deadline',
      citation: 'POL §89(4)(a)',
      notes: 'Appeal determination due.',
    },
    {
      rule: 'R-655',
      duration: 10,
      unit: 'business-days',
      anchor: 'appeal-receipt-date',
      kind: 'deadline',
      citation: 'POL §89(4)(a)',
      notes: 'Corrected response due after a reversed or partial appeal determination.',
    },
  ],
  calendar: {
    citation: 'NY General Construction Law §24',
    sundayShift: true,
    saturdayShift: false,
    holidays: [
      { id: 'new-years-day', label: "New Year's Day", rule: { month: 1, day: 1 } },
      {
        id: 'mlk-day',
        label: 'Dr. Martin Luther King, Jr. Day',
        rule: { month: 1, weekday: 'monday', ordinal: 3 },
      },
      { id: 'lincolns-birthday', label: "Lincoln's Birthday", rule: { month: 2, day: 12 } },
      {
        id: 'washingtons-birthday',
        label: "Washington's Birthday",
        rule: { month: 2, weekday: 'monday', ordinal: 3 },
      },
      {
        id: 'memorial-day',
        label: 'Memorial Day',
        rule: { month: 5, weekday: 'monday', ordinal: 'last' },
      },
      {
        id: 'flag-day',
        label: 'Flag Day',
        rule: { month: 6, weekday: 'sunday', ordinal: 2 },
        defaultObserved: false,
        tenantToggleable: true,
        notes:
          'A public holiday that falls on a Sunday; most offices stay open the following Monday.',
      },
      { id: 'juneteenth', label: 'Juneteenth', rule: { month: 6, day: 19 } },
      { id: 'independence-day', label: 'Independence Day', rule: { month: 7, day: 4 } },
      { id: 'labor-day', label: 'Labor Day', rule: { month: 9, weekday: 'monday', ordinal: 1 } },
      {
        id: 'columbus-day',
        label: 'Columbus Day',
        rule: { month: 10, weekday: 'monday', ordinal: 2 },
      },
      { id: 'veterans-day', label: "Veterans' Day", rule: { month: 11, day: 11 } },
      {
        id: 'thanksgiving-day',
        label: 'Thanksgiving Day',
        rule: { month: 11, weekday: 'thursday', ordinal: 4 },
      },
      {
        id: 'general-election-day',
        label: 'General Election Day',
        rule: { month: 11, weekday: 'tuesday', ordinal: 1, afterFirst: 'monday' },
      },
      { id: 'christmas-day', label: 'Christmas Day', rule: { month: 12, day: 25 } },
    ],
  },
  exemptions: [
    {
      id: '87-2-a-statutory',
      citation: 'POL §87(2)(a)',
      label: 'Exempted by another state or federal law',
    },
    {
      id: '87-2-b-privacy',
      citation: 'POL §87(2)(b); §89(2)',
      label: 'Unwarranted invasion of personal privacy',
    },
    {
      id: '87-2-c-contracts',
      citation: 'POL §87(2)(c)',
      label: 'Would impair contract awards or collective bargaining',
    },
    {
      id: '87-2-d-trade-secrets',
      citation: 'POL §87(2)(d)',
      label: 'Trade secrets / substantial competitive injury',
    },
    {
      id: '87-2-e-law-enforcement',
      citation: 'POL §87(2)(e)(i)–(iv)',
      label:
        'Law enforcement: would interfere with investigation, fair trial, confidential sources, or reveal techniques',
    },
    {
      id: '87-2-f-safety',
      citation: 'POL §87(2)(f)',
      label: "Could endanger a person's life or safety",
    },
    {
      id: '87-2-g-deliberative',
      citation: 'POL §87(2)(g)',
      label: 'Inter-/intra-agency materials (non-final, non-statistical)',
      notes:
        'Does not cover statistical or factual tabulations or data, instructions to staff that affect the public, final agency policy or determinations, or external audits.',
    },
    {
      id: '87-2-h-exams',
      citation: 'POL §87(2)(h)',
      label: 'Examination questions or answers (pre-administration)',
    },
    {
      id: '87-2-i-it-security',
      citation: 'POL §87(2)(i)',
      label: 'Would jeopardize IT security or infrastructure',
    },
    {
      id: '87-2-j-1111a-camera',
      citation: 'POL §87(2)(j)',
      label: 'Traffic-control signal photo images (VTL §1111-a program)',
      notes: sunset('2027-12-01'),
    },
    {
      id: '87-2-k-1111b-camera',
      citation: 'POL §87(2)(k)',
      label: 'Traffic camera images (VTL §1111-b program)',
      notes: sunset('2029-12-01'),
    },
    {
      id: '87-2-l-bus-lane',
      citation: 'POL §87(2)(l)',
      label: 'Bus lane photo device images (VTL §1111-c)',
      notes: sunset('2028-07-01'),
    },
    {
      id: '87-2-m-speed-camera',
      citation: 'POL §87(2)(m)',
      label: 'Speed camera images (VTL §1180-b)',
      notes: sunset('2030-07-01'),
    },
    {
      id: '87-2-n-1111d-camera',
      citation: 'POL §87(2)(n)',
      label: 'Traffic camera images (VTL §1111-d program)',
      notes: sunset('2029-12-01'),
    },
    {
      id: '87-2-o-1111e-camera',
      citation: 'POL §87(2)(o)',
      label: 'Traffic camera images (VTL §1111-e program)',
      notes: sunset('2029-12-01'),
    },
    {
      id: '87-2-p-toll-data',
      citation: 'POL §87(2)(p)',
      label: 'Electronic toll collection data and images (VTL Art. 44-C)',
    },
  ].map((e) => ({ ...e, paragraphRef: `exemption-87-2-${e.id.charAt(5)}` })),
  letterTemplatePack: 'ny-foil-letters@0.0.0',
  changelog: [
    {
      version: '0.0.1',
      date: d('2025-09-15'),
      summary:
        'First draft: initial-response, acknowledgment ceiling and appeal rules; GCL §24 holidays.',
    },
    {
      version: '0.1.0',
      date: d('2026-01-15'),
      summary:
        'Corrected-response rule after a reversed appeal; Juneteenth added; camera-program exemptions (j)–(p).',
    },
  ],
};
