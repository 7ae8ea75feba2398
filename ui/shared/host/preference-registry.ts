/**
 * Listeners told when the user's notification preferences were saved, so
 * running controllers reload them.
 */
export type PreferenceListener = () => void | Promise<void>;

export interface PreferenceRegistry {
  register(listener: PreferenceListener): () => void;
  /** Calls every listener, ignoring their failures. */
  announce(): void;
}

export function createPreferenceRegistry(): PreferenceRegistry {
  const listeners = new Set<PreferenceListener>();
  return {
    register(listener) {
      listeners.add(listener);
      return () => void listeners.delete(listener);
    },
    announce() {
      for (const listener of [...listeners]) {
        try {
          Promise.resolve(listener()).catch(() => undefined);
        } catch {
          // one broken listener must not stop the others
        }
      }
    },
  };
}

/** The workstation-wide registry the notification settings page announces to. */
export const preferenceChanges = createPreferenceRegistry();
