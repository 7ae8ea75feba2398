import { injectedHost } from './injected-host';

/**
 * Listens to a host event (`shell://deep-link`, `shell://watched-file`); the
 * callback receives the event's payload. Resolves with the function that
 * stops listening (calling it twice is harmless).
 */
export async function listen(
  event: string,
  callback: (payload: unknown) => void,
): Promise<() => void> {
  const stop = injectedHost().listen(event, callback);
  let stopped = false;
  return () => {
    if (stopped) return;
    stopped = true;
    stop();
  };
}
