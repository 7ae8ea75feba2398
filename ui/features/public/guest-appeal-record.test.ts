import { describe, expect, it } from 'vitest';
import {
  decidedFiles,
  decisionProblem,
  deviceCookie,
  deviceSecretFromCookie,
  guestRecord,
  labelOf,
  CONTESTED_LABELS,
  newDeviceSecret,
  parseGuestReply,
} from './guest-appeal-record';

describe('device secret', () => {
  it('is 43 base64url characters and survives the cookie round trip', () => {
    const secret = newDeviceSecret((b) => b.fill(255));
    expect(secret).toMatch(/^[A-Za-z0-9_-]{43}$/);
    const cookie = deviceCookie(secret);
    expect(cookie).toContain('Path=/app/guest');
    expect(cookie).toContain('Max-Age=2592000');
    expect(cookie).toContain('SameSite=Strict');
    expect(cookie).toContain('Secure');
    expect(deviceSecretFromCookie(`a=b; ${cookie.split(';')[0]}; c=d`)).toBe(secret);
  });

  it('ignores a missing or malformed cookie', () => {
    expect(deviceSecretFromCookie('')).toBeNull();
    expect(deviceSecretFromCookie('tavrimo_guest_device=short')).toBeNull();
  });
});

describe('guest reply', () => {
  it.each([[null], [{}], ['nope'], ['[]']])('%j fails with "request failed"', (data) => {
    expect(() => parseGuestReply(data)).toThrow('request failed');
  });

  it('reads the record leniently', () => {
    const record = guestRecord(
      parseGuestReply(
        JSON.stringify({
          appeal: { id: 'a1', requestId: 'r1', contested: 'fees', status: 7 },
          request: null,
          files: [
            { id: 'f1', name: 'a.pdf', state: 'withheld', exemptions: ['87-2-b', 3] },
            { id: 'f2', name: 'b.pdf', state: 'internal_pending_review', releasable: 'yes' },
          ],
        }),
      ),
    );
    expect(record?.appeal.status).toBeNull();
    expect(record?.request).toBeNull();
    expect(record?.files[0]?.exemptions).toEqual(['87-2-b']);
    expect(record?.files[1]?.releasable).toBe(false);
    expect(decidedFiles(record?.files ?? []).map((f) => f.id)).toEqual(['f1']);
    expect(labelOf(CONTESTED_LABELS, 'fees')).toBe('Fees');
    expect(labelOf(CONTESTED_LABELS, 'other')).toBe('other');
  });
});

describe('decisionProblem', () => {
  it.each([
    [{ kind: '', reason: 'x', date: '2026-01-01' }, 'Choose your decision first.'],
    [
      { kind: 'affirmed', reason: '   ', date: '2026-01-01' },
      'The law requires you to explain your decision in writing.',
    ],
    [{ kind: 'affirmed', reason: 'ok', date: '1/1/2026' }, 'A decision date is required.'],
    [{ kind: 'partial', reason: 'ok', date: '2026-01-01' }, null],
  ])('%j → %s', (form, expected) => {
    expect(decisionProblem(form)).toBe(expected);
  });
});
