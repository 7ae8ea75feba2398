/**
 * The low-level command channel the desktop host injects into the page, as
 * the bridge uses it. The host's own wrapper (shared/host) provides it;
 * `loadHostChannel` is the one place that binds to that wrapper.
 */

export interface DirectoryPickerOptions {
  directory: boolean;
  multiple: boolean;
  title: string;
}

export interface HostChannel {
  /** Runs a host command; rejects with the host's plain-text message. */
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  /** Starts listening to a host event; resolves with the function that stops it. */
  listen(event: string, handler: (payload: unknown) => void): Promise<() => void>;
  /** Opens the native directory picker; resolves with its raw answer. */
  pickDirectory(options: DirectoryPickerOptions): Promise<unknown>;
}

interface HostWindow {
  __TAVRIMO_HOST__?: { invoke?: unknown; listen?: unknown };
}

/** True when the page runs inside the desktop host (its command channel is present). */
export function hasHostChannel(): boolean {
  if (typeof window === 'undefined') return false;
  const host = (window as unknown as HostWindow).__TAVRIMO_HOST__;
  return typeof host?.invoke === 'function' && typeof host.listen === 'function';
}

/**
 * Loads the host's bridge modules on first use (they are split from the main bundle, so a
 * browser never loads them).
 */
export async function loadHostChannel(): Promise<HostChannel> {
  const [{ invoke }, { listen }, { pickDirectory }] = await Promise.all([
    import('./invoke'),
    import('./event'),
    import('./dialog'),
  ]);
  return {
    invoke: (command, args) => invoke(command, args ?? {}),
    listen,
    pickDirectory: (options) => pickDirectory(options),
  };
}
