import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  errorText,
  FALLBACK_MESSAGE,
  firstErrorMessage,
  friendlyError,
  friendlyText,
  UserFacingError,
} from './errors';

afterEach(() => vi.restoreAllMocks());

describe('friendlyText', () => {
  it.each([
    [
      'TypeError: Failed to fetch',
      "Can't reach the server. Check your internet connection and try again.",
    ],
    [
      'net::ERR_INTERNET_DISCONNECTED',
      "Can't reach the server. Check your internet connection and try again.",
    ],
    ['Request timed out', 'The request took too long. Please try again in a moment.'],
    [
      'Unauthorized',
      "You don't have permission to do that. If you think this is a mistake, contact your administrator.",
    ],
    ['Token has expired.', 'Your session has expired. Please sign in again.'],
    [
      'CodeMismatchException',
      "That code didn't match. Enter the current 6-digit code from your authenticator app.",
    ],
    [
      'version conflict on request',
      'This was changed by someone else while you were working. Refresh the page and try again.',
    ],
    [
      'Request r1 not found',
      "We couldn't find that item. It may have been removed — refresh and try again.",
    ],
    ['ThrottlingException', 'The system is busy right now. Please wait a moment and try again.'],
    ['HTTP 503', 'The service is temporarily unavailable. Please try again in a few minutes.'],
    [
      'InternalFailure',
      'The service is temporarily unavailable. Please try again in a few minutes.',
    ],
    ['code 5030 reached', 'code 5030 reached'],
    ['Display id already used', 'Display id already used'],
    ['', FALLBACK_MESSAGE],
  ])('%s', (text, expected) => {
    expect(friendlyText(text)).toBe(expected);
  });

  it('applies the rules in order (network wins over timeout)', () => {
    expect(friendlyText('network error after timeout')).toMatch(/^Can't reach/);
    expect(friendlyText('unauthorized: token expired')).toMatch(/^You don't have permission/);
  });
});

describe('errorText', () => {
  it.each<[unknown, string]>([
    ['plain', 'plain'],
    [new Error('boom'), 'boom'],
    [{ data: null, errors: [{ message: 'first' }, { message: 'second' }] }, 'first'],
    [{ message: 'field' }, 'field'],
    [42, ''],
    [null, ''],
  ])('%j → %s', (value, text) => expect(errorText(value)).toBe(text));
});

describe('friendlyError', () => {
  it('shows a UserFacingError as it is, without logging', () => {
    const log = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    expect(friendlyError(new UserFacingError('Pick a department first. Not found is fine.'))).toBe(
      'Pick a department first. Not found is fine.',
    );
    expect(log).not.toHaveBeenCalled();
  });

  it('logs other errors with the tag and maps them', () => {
    const log = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    expect(friendlyError({ errors: [{ message: 'Forbidden' }] })).toMatch(/permission/);
    expect(log).toHaveBeenCalledWith('[friendlyError]', expect.anything());
  });
});

it('firstErrorMessage uses the fallback for an empty message', () => {
  expect(firstErrorMessage([], 'x')).toBeNull();
  expect(firstErrorMessage([{ message: '' }], 'create failed')).toBe('create failed');
  expect(firstErrorMessage([{ message: 'bad' }], 'create failed')).toBe('bad');
});
