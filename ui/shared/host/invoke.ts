import { injectedHost } from './injected-host';

/**
 * Runs a host command with its named arguments. Resolves with the command's
 * value (`null` for commands without one); rejects with the host's plain-text
 * message (a string, not an Error).
 *
 * @example await invoke('shell_set_tray', { count: 2, tooltip: null });
 */
export function invoke(command: string, args: Record<string, unknown> = {}): Promise<unknown> {
  try {
    return injectedHost().invoke(command, args);
  } catch (error) {
    return Promise.reject(error instanceof Error ? error.message : String(error));
  }
}
