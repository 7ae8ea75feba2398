/**
 * The low-level command channel the desktop host injects into the page, as
 * the bridge uses it. The host's own wrapper (frame/host-bridge) provides it;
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

interface InjectedHost {
  invoke?: (command: string, args?: Record<string, unknown>) => Promise<unknown>;
  listen?: (event: string, handler: (payload: unknown) => void) => Promise<() => void> | (() => void);
  pickDirectory?: (options: DirectoryPickerOptions) => Promise<unknown>;
}

interface HostWindow {
  __TAVRIMO_HOST__?: InjectedHost;
  webkit?: { messageHandlers?: Record<string, unknown> };
}

function hostWindow(): HostWindow | null {
  return typeof window === 'undefined' ? null : (window as unknown as HostWindow);
}

/** True when the page runs inside the desktop host (its command channel is present). */
export function hasHostChannel(): boolean {
  const w = hostWindow();
  if (!w) return false;
  return typeof w.__TAVRIMO_HOST__?.invoke === 'function' || w.webkit?.messageHandlers?.tavrimo !== undefined;
}

/**
 * Loads the host channel on first use. Until the host's own wrapper module is
 * in place this adapts the object the host injects at document start.
 */
export async function loadHostChannel(): Promise<HostChannel> {
  const injected = hostWindow()?.__TAVRIMO_HOST__;
  if (!injected?.invoke) throw new Error('host channel unavailable');
  const invoke = injected.invoke.bind(injected);
  return {
    invoke: (command, args) => invoke(command, args ?? {}),
    listen: async (event, handler) => {
      if (!injected.listen) throw new Error('host events unavailable');
      const stop = await injected.listen(event, handler);
      return typeof stop === 'function' ? stop : () => undefined;
    },
    pickDirectory: async (options) => {
      if (!injected.pickDirectory) return null;
      return injected.pickDirectory(options);
    },
  };
}
