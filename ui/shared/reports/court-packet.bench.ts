/**
 * Speed of the court record packet once its reads are in: the content and
 * the PDF of a request with 300 events and 50 files. Goal: well under three
 * seconds together with the reads. Run with `npm run bench:court-packet`.
 */
import { bench, describe } from 'vitest';
import { courtPacketContent } from '../../domain/reports/court-packet';
import { writeCourtPacketPdf } from './court-packet-pdf';

const input = {
  agencyName: 'Town of Harwick',
  address: '1 Main Street\nHarwick NY',
  zone: 'America/New_York',
  generatedAt: '2026-12-10T15:30:00Z',
  request: {
    displayId: 'REQ-2026-0042',
    status: 'closed',
    requesterName: 'Pat Doe',
    sourceText: 'All budget memos from 2025. '.repeat(40),
    arrivalAt: '2026-01-05T15:00:00Z',
  },
  deadlines: { deemedReceipt: '2026-01-05', initialResponseDue: '2026-01-12' },
  workOrders: Array.from({ length: 6 }, (_, i) => ({
    deptId: `d${i}`,
    status: 'returned',
    internalDue: `2026-01-1${i}`,
    whereSearchedAttestation: 'Shared drive and paper files. '.repeat(5),
  })),
  departmentNames: new Map([['d0', 'Clerk']]),
  files: Array.from({ length: 50 }, (_, i) => ({
    name: `scan-${i}.pdf`,
    state: i % 2 ? 'withheld' : 'cleared',
    exemptions: i % 2 ? ['87(2)(b)', '87(2)(g)'] : [],
  })),
  appeals: [{ receivedAt: '2026-02-01', status: 'received', basisText: 'Too much held back.' }],
  letters: Array.from({ length: 4 }, (_, i) => ({
    sentAt: `2026-01-2${i}T15:00:00Z`,
    kind: 'acknowledgment',
    subject: `Letter ${i}`,
    channel: 'email',
    body: 'Dear requester,\n\nWe received your request. '.repeat(10),
  })),
  releases: [{ status: 'sent', fileCount: 25, deliveredTo: 'pat@example.org' }],
  events: Array.from({ length: 300 }, (_, i) => ({
    type: 'file.viewed',
    occurredAt: new Date(Date.UTC(2026, 0, 5, 16, i)).toISOString(),
    actor: `user:u${i % 7}`,
  })),
};

describe('court record packet', () => {
  bench('content and PDF, 300 events and 50 files', async () => {
    await writeCourtPacketPdf(courtPacketContent(input), 'packet');
  });
});
