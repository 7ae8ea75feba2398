/**
 * The command channel the desktop host injects at document start
 * (`window.__TAVRIMO_HOST__`). Commands are answered through WebKit's script
 * message replies; events arrive through the host calling `dispatch`.
 */
export interface InjectedHost {
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  listen(event: string, callback: (payload: unknown) => void): () => void;
}

/** The injected channel, or an error when the page does not run inside the host. */
export function injectedHost(): InjectedHost {
  const host =
    typeof window === 'undefined'
      ? undefined
      : (window as unknown as { __TAVRIMO_HOST__?: Partial<InjectedHost> }).__TAVRIMO_HOST__;
  if (!host || typeof host.invoke !== 'function' || typeof host.listen !== 'function') {
    throw new Error('host channel unavailable');
  }
  return host as InjectedHost;
}
