import { describe, expect, it } from 'vitest';
import {
  courtPacketContent,
  courtPacketFileName,
  EMPTY_SECTION_TEXT,
  humanise,
  PACKET_SECTIONS,
  type CourtPacketInput,
  type PacketBlock,
} from './court-packet';

const bare: CourtPacketInput = {
  agencyName: '',
  address: '',
  zone: 'America/New_York',
  generatedAt: '2026-12-10T15:30:00Z',
  request: { displayId: 'REQ-2026-0001' },
  deadlines: {},
  workOrders: [],
  departmentNames: new Map(),
  files: [],
  appeals: [],
  letters: [],
  releases: [],
  events: [],
};

const texts = (blocks: readonly PacketBlock[]) =>
  blocks.map((b) =>
    b.kind === 'labelled'
      ? `${b.label}: ${b.value}`
      : b.kind === 'space'
        ? `<${b.points}>`
        : b.text,
  );

/** The lines between one section heading and the next. */
const section = (blocks: readonly PacketBlock[], n: number) => {
  const lines = texts(blocks);
  const from = lines.indexOf(PACKET_SECTIONS[n - 1] ?? '');
  const to = n < 8 ? lines.indexOf(PACKET_SECTIONS[n] ?? '') : lines.length;
  return lines.slice(from + 1, to);
};

describe('courtPacketFileName', () => {
  it.each([
    ['REQ-2026-0042', 'article-78-packet-req-2026-0042.pdf'],
    ['  Req #7 / Smith  ', 'article-78-packet-req-7-smith.pdf'],
    ['#!?—', 'article-78-packet-request.pdf'],
    ['x'.repeat(80), `article-78-packet-${'x'.repeat(60)}.pdf`],
  ])('%o → %s', (id, name) => {
    expect(courtPacketFileName(id)).toBe(name);
  });
});

describe('humanise', () => {
  it.each([
    ['adequacy_of_search', 'Adequacy of search'],
    ['in_progress', 'In progress'],
    ['release.sent', 'Release sent'],
    ['appealReceived', 'Appeal received'],
    ['WALK-IN', 'Walk in'],
    ['', '—'],
    [null, '—'],
  ])('%o → %o', (value, text) => {
    expect(humanise(value)).toBe(text);
  });
});

describe('courtPacketContent', () => {
  it('gives a request with nothing yet all eight sections, each with its empty sentence', () => {
    const blocks = courtPacketContent(bare);
    const headings = blocks.filter((b) => b.kind === 'heading').map((b) => b.text);
    expect(headings).toEqual([...PACKET_SECTIONS]);
    expect(section(blocks, 3)).toEqual([EMPTY_SECTION_TEXT.workOrders]);
    expect(section(blocks, 4)).toEqual([EMPTY_SECTION_TEXT.files]);
    expect(section(blocks, 5)).toEqual([EMPTY_SECTION_TEXT.appeals]);
    expect(section(blocks, 6)).toEqual([EMPTY_SECTION_TEXT.letters]);
    expect(section(blocks, 7)).toEqual([EMPTY_SECTION_TEXT.releases]);
    expect(section(blocks, 8)).toContain(EMPTY_SECTION_TEXT.events);
    expect(section(blocks, 2)).toEqual([
      'Deemed received: —',
      'Initial response due (§89(3)): —',
      'Substantive response due: —',
      'Appeal window ends (§89(4)(a)): —',
    ]);
    // No letterhead: the title comes first.
    expect(texts(blocks).slice(0, 3)).toEqual([
      '<14>',
      'Article 78 Litigation Packet',
      'Request REQ-2026-0001 · generated 2026-12-10 10:30',
    ]);
    expect(texts(blocks).at(-1)).toBe(
      "Assembled by Tavrimo from this tenant's record on 2026-12-10 10:30. 0 audit event(s) reproduced verbatim.",
    );
  });

  it('lists the whole record in order', () => {
    const blocks = courtPacketContent({
      ...bare,
      agencyName: 'Town of Harwick',
      address: '1 Main St',
      request: {
        displayId: 'REQ-2026-0002',
        status: 'responded',
        requesterName: 'Pat Doe',
        requesterType: 'journalist',
        channel: 'walk_in',
        sourceText: 'All budget memos\n\nfrom 2025',
        // 02:30 UTC is the evening before in New York.
        arrivalAt: '2026-12-02T02:30:00Z',
      },
      deadlines: { deemedReceipt: '2026-12-01', initialResponseDue: '2026-12-08' },
      workOrders: [
        { deptId: 'd2', status: 'open' },
        {
          deptId: 'd1',
          status: 'returned',
          internalDue: '2026-12-05',
          recordsProvidedAttestation: 'All of them.',
          whereSearchedAttestation: 'Shared drive',
        },
        {
          deptId: 'd3',
          status: 'returned',
          internalDue: '2026-12-06',
          noResponsiveRecords: true,
          bounceReason: 'Wrong dept',
        },
      ],
      departmentNames: new Map([['d1', 'Clerk']]),
      files: [
        { name: 'b.pdf', state: 'withheld', exemptions: ['87(2)(b)', '', '87(2)(g)'] },
        { name: 'a.pdf', state: 'cleared', exemptions: [] },
      ],
      appeals: [
        {
          receivedAt: '2026-12-20',
          status: 'received',
          contested: 'denial',
          basisText: 'Too much held back',
        },
        {
          receivedAt: '2026-12-12',
          status: 'determined',
          contested: 'fees',
          determinationKind: 'partial',
          determinationReason: 'Some',
          determinedAt: '2026-12-15',
          appellant: 'Pat',
        },
      ],
      letters: [
        {
          sentAt: '2026-12-03T15:00:00Z',
          kind: 'acknowledgment',
          subject: 'We got it',
          channel: 'email',
          recipientName: 'Pat Doe',
          body: 'Hello',
        },
      ],
      releases: [
        {
          status: 'sent',
          fileCount: 2,
          deliveredTo: 'pat@example.org',
          sentAt: '2026-12-09T20:00:00Z',
        },
      ],
      events: [
        { type: 'release.sent', occurredAt: '2026-12-09T20:00:00Z', actor: 'user:u1' },
        { type: 'request.created', occurredAt: '2026-12-02T02:30:00Z', actor: 'system' },
      ],
      members: new Map([['u1', { displayName: 'Dana', email: null }]]),
    });
    const lines = texts(blocks);
    expect(lines.slice(0, 3)).toEqual(['Town of Harwick', '1 Main St', '<14>']);
    expect(section(blocks, 1)).toEqual([
      'Request ID: REQ-2026-0002',
      'Status: Responded',
      'Requester: Pat Doe',
      'Requester type: Journalist',
      'Channel: Walk in',
      'Arrived: 2026-12-01',
      'Request text (as received):',
      'All budget memos\n\nfrom 2025',
    ]);
    expect(section(blocks, 3)).toEqual([
      '1. Clerk — Returned',
      '  Internal due: 2026-12-05',
      '  All responsive records provided (branch complete).',
      'All of them.',
      '  Where searched (§89(3) attestation):',
      'Shared drive',
      '2. d3 — Returned',
      '  Internal due: 2026-12-06',
      '  No responsive records certified.',
      '  Bounced: Wrong dept',
      '3. d2 — Open',
    ]);
    expect(section(blocks, 4)).toEqual([
      '• a.pdf — Cleared',
      '• b.pdf — Withheld — exemptions: 87(2)(b); 87(2)(g)',
    ]);
    expect(section(blocks, 5)).toEqual([
      '1. Appeal received 2026-12-12 — Determined',
      '  Contested: Fees',
      '  Appellant: Pat',
      '  Basis of appeal:',
      '—',
      '  Determination: Partial',
      '  Determined: 2026-12-15',
      '  Reason (written, §89(4)(a)):',
      'Some',
      '2. Appeal received 2026-12-20 — Received',
      '  Contested: Denial',
      '  Basis of appeal:',
      'Too much held back',
    ]);
    expect(section(blocks, 6)).toEqual([
      '1. We got it',
      '  Sent: 2026-12-03 10:00 · Acknowledgment · Email',
      '  To: Pat Doe',
      '  Body:',
      'Hello',
    ]);
    expect(section(blocks, 7)).toEqual([
      '1. Sent — 2 file(s) to pat@example.org, sent 2026-12-09 15:00',
    ]);
    expect(section(blocks, 8).slice(1, 3)).toEqual([
      '2026-12-01 21:30 — Request created — System (system)',
      '2026-12-09 15:00 — Release sent — Dana (user:u1)',
    ]);
    expect(lines.at(-1)).toMatch(/2 audit event\(s\) reproduced verbatim\.$/);
  });
});
