/**
 * The interface's one error type of its own, and the friendly-error rule
 * that turns any caught failure into a sentence for staff.
 */

/** An error raised with a message already written for the user. */
export class UserFacingError extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'UserFacingError';
  }
}

export const FALLBACK_MESSAGE = 'Something went wrong — please try again or contact support.';

interface Rule {
  phrases: readonly string[];
  pattern?: RegExp;
  message: string;
}

const RULES: readonly Rule[] = [
  {
    phrases: [
      'failed to fetch',
      'networkerror',
      'network error',
      'load failed',
      'err_internet_disconnected',
      'err_network',
    ],
    message: "Can't reach the server. Check your internet connection and try again.",
  },
  {
    phrases: ['timeout', 'timed out'],
    message: 'The request took too long. Please try again in a moment.',
  },
  {
    phrases: ['not authorized', 'unauthorized', 'access denied', 'forbidden'],
    message:
      "You don't have permission to do that. If you think this is a mistake, contact your administrator.",
  },
  {
    phrases: [
      'token has expired',
      'token expired',
      'no current user',
      'not authenticated',
      'unauthenticated',
    ],
    message: 'Your session has expired. Please sign in again.',
  },
  {
    phrases: ['codemismatch', 'code mismatch', 'invalid code', 'enablesoftwaretokenmfa'],
    message: "That code didn't match. Enter the current 6-digit code from your authenticator app.",
  },
  {
    phrases: ['conditionalcheckfailed', 'version mismatch', 'version conflict', 'write conflict'],
    message:
      'This was changed by someone else while you were working. Refresh the page and try again.',
  },
  {
    phrases: ['not found', 'does not exist', 'no such'],
    message: "We couldn't find that item. It may have been removed — refresh and try again.",
  },
  {
    phrases: ['throttl', 'too many requests', 'rate exceeded', 'limit exceeded'],
    message: 'The system is busy right now. Please wait a moment and try again.',
  },
  {
    phrases: ['service unavailable', 'internalfailure', 'internal server error'],
    pattern: /\b50[234]\b/,
    message: 'The service is temporarily unavailable. Please try again in a few minutes.',
  },
];

function messageField(value: unknown): string | undefined {
  if (typeof value === 'object' && value !== null && 'message' in value) {
    const m = (value as { message: unknown }).message;
    if (typeof m === 'string') return m;
  }
  return undefined;
}

/** The text of a caught value: a string, an error's message, the first of an `errors` list, or a `message` field. */
export function errorText(error: unknown): string {
  if (typeof error === 'string') return error;
  if (error instanceof Error) return error.message;
  if (typeof error === 'object' && error !== null) {
    const list = (error as { errors?: unknown }).errors;
    if (Array.isArray(list) && list.length > 0) {
      const first: unknown = list[0];
      return typeof first === 'string' ? first : (messageField(first) ?? '');
    }
    return messageField(error) ?? '';
  }
  return '';
}

/** The friendly sentence for a text, by the ordered phrase table. */
export function friendlyText(text: string): string {
  const lower = text.toLowerCase();
  for (const rule of RULES) {
    if (rule.phrases.some((p) => lower.includes(p)) || rule.pattern?.test(lower))
      return rule.message;
  }
  return text === '' ? FALLBACK_MESSAGE : text;
}

/** Receives unexpected errors; no reporting service is configured, so it records nothing. */
export type ErrorReporter = (error: unknown) => void;
let reporter: ErrorReporter = () => undefined;
export function setErrorReporter(next: ErrorReporter): void {
  reporter = next;
}

/**
 * The message a staff screen shows for a caught error. A `UserFacingError`
 * shows its own text; anything else is mapped and also logged and reported.
 */
export function friendlyError(error: unknown): string {
  if (error instanceof UserFacingError) return error.message;
  console.error('[friendlyError]', error);
  try {
    reporter(error);
  } catch {
    // reporting must never hide the message
  }
  return friendlyText(errorText(error));
}

/** The first error message of an answer, or the caller's fallback when it is empty. */
export function firstErrorMessage(
  errors: readonly { message?: unknown }[] | null | undefined,
  fallback: string,
): string | null {
  if (!errors || errors.length === 0) return null;
  const m = errors[0]?.message;
  return typeof m === 'string' && m !== '' ? m : fallback;
}

/** Throws the first of an answer's errors (or `fallback` when it has no text); nothing otherwise. */
export function throwOnErrors(
  errors: readonly { message?: unknown }[] | null | undefined,
  fallback: string,
): void {
  const failure = firstErrorMessage(errors, fallback);
  if (failure !== null) throw new Error(failure);
}
