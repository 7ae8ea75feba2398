import { describe, expect, it } from 'vitest';
import { parseSender, readEmailImport, receivedFromDateHeader } from './email-import';
import { parseMailMessage } from './mail-message';

const NY = 'America/New_York';

describe('parseMailMessage', () => {
  it('unfolds continuation lines, compares names case-insensitively, keeps the first occurrence', () => {
    const m = parseMailMessage(
      'Subject: Copies of\r\n\tbuilding permits\r\nSUBJECT: second\r\nX-Empty:\r\n\r\nBody\r\n\r\nmore',
    );
    expect(m.headers.get('subject')).toBe('Copies of building permits');
    expect(m.headers.get('x-empty')).toBe('');
    expect(m.body).toBe('Body\n\nmore');
  });

  it('treats a text without a blank line as all body', () => {
    const m = parseMailMessage('From: a@b.org\nno blank line');
    expect(m.headers.size).toBe(0);
    expect(m.body).toBe('From: a@b.org\nno blank line');
  });
});

describe('parseSender', () => {
  it.each([
    ['Ana Ruiz <ana@example.org>', { name: 'Ana Ruiz', email: 'ana@example.org' }],
    ['"Ruiz, Ana" <ana@example.org>', { name: 'Ruiz, Ana', email: 'ana@example.org' }],
    ["'Ana' <ana@example.org>", { name: 'Ana', email: 'ana@example.org' }],
    ['ana@example.org', { email: 'ana@example.org' }],
    ['<ana@example.org>', { email: 'ana@example.org' }],
    ['ana@example.org <ana@example.org>', { email: 'ana@example.org' }],
    ['Ana Ruiz <not an address>', { name: 'Ana Ruiz' }],
    ['Ana Ruiz', {}],
    ['ana@example.org (Ana)', {}],
  ])('%s', (value, sender) => {
    expect(parseSender(value)).toEqual(sender);
  });
});

describe('receivedFromDateHeader', () => {
  it.each([
    ['Tue, 10 Mar 2026 14:05:00 -0400', { date: '2026-03-10', time: '14:05' }],
    ['Tue, 10 Mar 2026 02:30:00 +0000', { date: '2026-03-09', time: '22:30' }],
    ['Sun, 8 Mar 2026 07:30:00 GMT', { date: '2026-03-08', time: '03:30' }],
  ])('%s → tenant zone', (header, received) => {
    expect(receivedFromDateHeader(header, NY)).toEqual(received);
  });

  it.each([undefined, '', 'next Tuesday'])('no date from %s', (header) => {
    expect(receivedFromDateHeader(header, NY)).toBeUndefined();
  });
});

describe('readEmailImport', () => {
  it('takes sender, decoded subject and body, and the date', () => {
    const eml = [
      'From: =?UTF-8?Q?Jos=C3=A9_P=C3=A9rez?= <jose@example.org>',
      'Subject: =?UTF-8?B?Rk9JTCByZXF1ZXN0OiBjYWbDqSBpbnNwZWN0aW9ucw==?=',
      'Date: Wed, 11 Mar 2026 16:45:00 -0400',
      '',
      '  Please send the 2025 inspection reports.  ',
      '',
    ].join('\r\n');
    expect(readEmailImport(eml, NY)).toEqual({
      name: 'José Pérez',
      email: 'jose@example.org',
      requestText: 'FOIL request: café inspections\nPlease send the 2025 inspection reports.',
      received: { date: '2026-03-11', time: '16:45' },
    });
  });

  it('leaves the name blank for a bare address and skips an empty subject', () => {
    const r = readEmailImport('From: clerk@example.org\nSubject:   \n\nBody only', NY);
    expect(r).toEqual({ email: 'clerk@example.org', requestText: 'Body only' });
  });

  it('reads the plain-text part of a multipart message, undoing quoted-printable', () => {
    const eml = [
      'From: ana@example.org',
      'Subject: Records',
      'Content-Type: multipart/alternative; boundary="b1"',
      '',
      'This is a multi-part message.',
      '--b1',
      'Content-Type: text/plain; charset=utf-8',
      'Content-Transfer-Encoding: quoted-printable',
      '',
      'All minutes of the caf=C3=A9 committee, 2024 through 2025, as a long line th=',
      'at was wrapped.',
      '--b1',
      'Content-Type: text/html; charset=utf-8',
      '',
      '<p>All minutes</p>',
      '--b1--',
    ].join('\n');
    expect(readEmailImport(eml, NY).requestText).toBe(
      'Records\nAll minutes of the café committee, 2024 through 2025, as a long line that was wrapped.',
    );
  });

  it('finds the text inside a nested multipart and skips text attachments', () => {
    const eml = [
      'Content-Type: multipart/mixed; boundary=outer',
      '',
      '--outer',
      'Content-Type: text/plain; name="notes.txt"',
      'Content-Disposition: attachment; filename="notes.txt"',
      '',
      'attached notes',
      '--outer',
      'Content-Type: multipart/alternative; boundary=inner',
      '',
      '--inner',
      'Content-Type: text/plain; charset=utf-8',
      'Content-Transfer-Encoding: base64',
      '',
      'UGxlYXNlIHNlbmQgdGhlIHBvbGljZSBibG90dGVyLg==',
      '--inner--',
      '--outer--',
    ].join('\n');
    expect(readEmailImport(eml, NY).requestText).toBe('Please send the police blotter.');
  });
});
