import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { afterAll, describe, expect, it } from 'vitest';
import {
  courtPacketContent,
  PACKET_SECTIONS,
  type CourtPacketInput,
} from '../../domain/reports/court-packet';
import { writeCourtPacketPdf } from './court-packet-pdf';

const dir = mkdtempSync(path.join(tmpdir(), 'court-packet-'));
afterAll(() => rmSync(dir, { recursive: true, force: true }));

async function pdfFile(input: CourtPacketInput, name: string): Promise<string> {
  const bytes = await writeCourtPacketPdf(courtPacketContent(input), 'test packet');
  const file = path.join(dir, name);
  writeFileSync(file, bytes);
  return file;
}

const qpdfCheck = (file: string) => execFileSync('qpdf', ['--check', file], { encoding: 'utf8' });
const textOf = (file: string) =>
  execFileSync('pdftotext', ['-layout', file, '-'], { encoding: 'utf8' });
const pages = (file: string) =>
  Number(/Pages:\s+(\d+)/.exec(execFileSync('pdfinfo', [file], { encoding: 'utf8' }))?.[1]);

const base: CourtPacketInput = {
  agencyName: 'Town of Harwick',
  address: '1 Main Street\nHarwick NY',
  zone: 'America/New_York',
  generatedAt: '2026-12-10T15:30:00Z',
  request: {
    displayId: 'REQ-2026-0042',
    status: 'closed',
    requesterName: 'Zoë Ångström',
    sourceText:
      'All e-mails about the Elm Street culvert 工事 🚧\n\nand every attachment: Supercalifragilisticexpialidocious-' +
      'x'.repeat(200),
  },
  deadlines: {},
  workOrders: [],
  departmentNames: new Map(),
  files: [],
  appeals: [],
  letters: [],
  releases: [],
  events: [],
};

describe('court packet PDF', () => {
  it('opens cleanly in PDF tools with every heading and the request text', async () => {
    const file = await pdfFile(base, 'empty.pdf');
    expect(qpdfCheck(file)).toMatch(/No syntax or stream encoding errors found/);
    const text = textOf(file);
    for (const heading of ['Article 78 Litigation Packet', ...PACKET_SECTIONS])
      expect(text).toContain(heading);
    expect(text).toContain('All e-mails about the Elm Street culvert ?? ?');
    // Line breaks in the text start new lines; they never print as characters.
    expect(text).toMatch(/1 Main Street\n\s*Harwick NY/);
    expect(text).not.toContain('Street?');
    // Latin letters outside ASCII print; characters the standard face lacks become "?".
    expect(text).toContain('Zoë Ångström');
    // A word wider than the line is broken, not run off the page.
    expect(text).toMatch(/Supercalifragilisticexpialidocious-x+\n\s*x+/);
    expect(text).toContain('No events are recorded for this request.');
  });

  it('carries a long record over pages without losing a line', async () => {
    const events = Array.from({ length: 300 }, (_, i) => ({
      type: 'file.viewed',
      occurredAt: new Date(Date.UTC(2026, 0, 1, 0, i)).toISOString(),
      actor: `user:u${i}`,
    }));
    const files = Array.from({ length: 50 }, (_, i) => ({
      name: `scan-${String(i).padStart(3, '0')}.pdf`,
      state: 'withheld',
      exemptions: ['87(2)(b)'],
    }));
    const file = await pdfFile({ ...base, events, files }, 'long.pdf');
    expect(qpdfCheck(file)).toMatch(/No syntax or stream encoding errors found/);
    const text = textOf(file);
    expect(text).toContain('scan-049.pdf — Withheld — exemptions: 87(2)(b)');
    expect(text).toContain('(user:u299)');
    expect(text.replace(/\s+/g, ' ')).toContain('300 audit event(s) reproduced verbatim.');
    expect(pages(file)).toBeGreaterThan(5);
  });
});
