import { describe, expect, it } from 'vitest';
import { calendarDate } from '../calendar-date';
import { csvCell } from '../csv';
import { AUDIT_COLUMNS, auditCsv, auditFileName } from './audit-log';

describe('csvCell', () => {
  it.each([
    ['plain', 'plain'],
    ['a,b', '"a,b"'],
    ['say "hi"', '"say ""hi"""'],
    ['two\r\nlines', '"two\r\nlines"'],
    ['=HYPERLINK("x")', '"\'=HYPERLINK(""x"")"'],
    ['+1', "'+1"],
    ['-2', "'-2"],
    ['@SUM(A1)', "'@SUM(A1)"],
    ['', ''],
    [null, ''],
  ])('%o → %o', (value, cell) => {
    expect(csvCell(value)).toBe(cell);
  });
});

describe('auditCsv', () => {
  const members = new Map([['u1', { displayName: 'Dana Clerk', email: 'dana@town.example' }]]);
  const text = auditCsv(
    [
      {
        id: 'e2',
        occurredAt: '2026-12-02T10:00:00Z',
        type: 'grant',
        actor: 'user:u1',
        payloadJson: { note: 'a, "b"' },
      },
      {
        id: 'e1',
        occurredAt: '2026-12-01T09:00:00Z',
        type: 'request.created',
        actor: 'system',
        requestId: 'r1',
        payloadJson: '{"x":1}',
      },
      {
        id: 'e3',
        occurredAt: '2026-12-03T09:00:00Z',
        type: 'file.viewed',
        actor: '=cmd|calc',
        payloadJson: null,
      },
    ],
    members,
  );

  it('writes every event oldest first with CR LF after every line', () => {
    expect(text.endsWith('\r\n')).toBe(true);
    expect(text.split('\r\n')).toHaveLength(5);
    const lines = text.split('\r\n');
    expect(lines[0]).toBe(AUDIT_COLUMNS.join(','));
    expect(lines[1]).toBe(
      'e1,2026-12-01T09:00:00Z,request.created,system,System,r1,,,,"{""x"":1}"',
    );
    // A parsed payload is written back as JSON text, quoted because it holds quotes and commas.
    expect(lines[2]).toBe(
      'e2,2026-12-02T10:00:00Z,grant,user:u1,Dana Clerk · dana@town.example,,,,,"{""note"":""a, \\""b\\""""}"',
    );
    // A value a spreadsheet would run as a formula is kept as text.
    expect(lines[3]).toBe("e3,2026-12-03T09:00:00Z,file.viewed,'=cmd|calc,'=cmd|calc,,,,,");
    expect(lines[4]).toBe('');
  });

  it('names the file by the given day', () => {
    expect(auditFileName(calendarDate('2026-01-05'))).toBe('audit-log-2026-01-05.csv');
  });
});
