/** The two-factor enrollment rule and the TOTP set-up texts. */

/** Enrollment is required when the agency demands it and the user has no enabled method. */
export function enrollmentRequired(
  tenant: Record<string, unknown> | null,
  enabledMethods: readonly string[],
): boolean {
  return tenant?.requireMfa === true && enabledMethods.length === 0;
}

export function totpSetupAddress(userName: string, secret: string): string {
  return `otpauth://totp/Tavrimo:${encodeURIComponent(userName)}?secret=${encodeURIComponent(secret)}&issuer=Tavrimo`;
}

export const CODE_FORMAT_MESSAGE = 'Enter the 6-digit code from your authenticator app.';
export const CODE_MISMATCH_MESSAGE =
  'That code didn’t match — codes change every 30 seconds; wait for the next one and re-enter.';

/** The trimmed code when it is exactly six digits, else null. */
export function normaliseCode(input: string): string | null {
  const code = input.trim();
  return /^\d{6}$/.test(code) ? code : null;
}

const MISMATCH_MARKERS = [
  'enablesoftwaretokenmfa',
  'codemismatch',
  'invalid code',
  'incorrect code',
  'code mismatch',
];

export function isCodeMismatch(error: unknown): boolean {
  const parts: string[] = [];
  if (typeof error === 'string') parts.push(error);
  else if (typeof error === 'object' && error !== null) {
    const { name, message } = error as { name?: unknown; message?: unknown };
    if (typeof name === 'string') parts.push(name);
    if (typeof message === 'string') parts.push(message);
  }
  const text = parts.join(' ').toLowerCase();
  return MISMATCH_MARKERS.some((m) => text.includes(m));
}
