/**
 * Wraps an async call so that calls made while one is in flight share its answer. Used for
 * the authenticator set-up: each set-up call makes the user pool hold a new key, so two
 * overlapping calls (the enrollment page mounted twice during sign-in) could leave the page
 * showing one key while the pool holds the other, and every code would then be refused.
 */
export function singleFlight<T>(call: () => Promise<T>): () => Promise<T> {
  let inFlight: Promise<T> | null = null;
  return () => {
    inFlight ??= call().finally(() => {
      inFlight = null;
    });
    return inFlight;
  };
}
