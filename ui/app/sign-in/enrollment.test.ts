import { describe, expect, it } from 'vitest';
import { enrollmentRequired, isCodeMismatch, normaliseCode, totpSetupAddress } from './enrollment';

describe('enrollmentRequired', () => {
  it.each<[Record<string, unknown> | null, string[], boolean]>([
    [{ requireMfa: true }, [], true],
    [{ requireMfa: true }, ['TOTP'], false],
    [{ requireMfa: 'true' }, [], false],
    [{ requireMfa: false }, [], false],
    [null, [], false],
  ])('%j with %j → %s', (tenant, methods, required) => {
    expect(enrollmentRequired(tenant, methods)).toBe(required);
  });
});

describe('codes', () => {
  it.each([
    [' 123456 ', '123456'],
    ['12345', null],
    ['12345a', null],
    ['1234567', null],
    ['12 3456', null],
  ])('%j → %s', (input, code) => expect(normaliseCode(input)).toBe(code));

  it.each<[unknown, boolean]>([
    [{ name: 'CodeMismatchException', message: 'x' }, true],
    [{ name: 'EnableSoftwareTokenMFAException', message: '' }, true],
    [new Error('Invalid code received for user'), true],
    ['Incorrect code', true],
    [{ name: 'NetworkError', message: 'Failed to fetch' }, false],
  ])('%j is a mismatch: %s', (err, mismatch) => expect(isCodeMismatch(err)).toBe(mismatch));

  it('builds the authenticator key URI', () => {
    expect(totpSetupAddress('jo@town.gov', 'ABC234')).toBe(
      'otpauth://totp/Tavrimo:jo%40town.gov?secret=ABC234&issuer=Tavrimo',
    );
  });
});
