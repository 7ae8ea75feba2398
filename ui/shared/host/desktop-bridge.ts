/**
 * The one object through which the interface asks things of the desktop
 * host, in a desktop variant (host commands) and a web variant (nothing).
 */
import type { GlanceState } from './glance';
import type { Toast } from './toast-rules';
import type { HostChannel } from './host-channel';
import { lastPathComponent } from './last-path-component';

export interface WatchedFile {
  path: string;
  name: string;
}

export interface ReadWatchedFile {
  base64: string;
  contentType: string | null;
}

export interface DesktopBridge {
  readonly isDesktop: boolean;
  notify(toast: Toast): Promise<void>;
  setTrayState(count: number, tooltip: string | null): Promise<void>;
  showGlance(snapshot: GlanceState): Promise<void>;
  onDeepLink(handler: (path: string) => void): () => void;
  setWatchedFolder(path: string): Promise<void>;
  clearWatchedFolder(): Promise<void>;
  getWatchedFolder(): Promise<string | null>;
  readWatchedFile(path: string): Promise<ReadWatchedFile>;
  onWatchedFile(handler: (file: WatchedFile) => void): () => void;
  /** The native directory picker's raw answer; null when it fails. */
  pickDirectory(title: string): Promise<unknown>;
}

export const WEB_ONLY_WATCHED_FILES = 'watched files are desktop-only';

export const webBridge: DesktopBridge = Object.freeze({
  isDesktop: false,
  notify: async () => undefined,
  setTrayState: async () => undefined,
  showGlance: async () => undefined,
  onDeepLink: () => () => undefined,
  setWatchedFolder: async () => undefined,
  clearWatchedFolder: async () => undefined,
  getWatchedFolder: async () => null,
  readWatchedFile: async () => {
    throw new Error(WEB_ONLY_WATCHED_FILES);
  },
  onWatchedFile: () => () => undefined,
  pickDirectory: async () => null,
});

/**
 * Starts an asynchronous listener and returns a stop function that works
 * even when called before the listener exists: it is then removed as soon
 * as it has been set up. Failures to listen are ignored.
 */
export function lateStoppable(start: () => Promise<() => void>): () => void {
  let stopped = false;
  let unlisten: (() => void) | null = null;
  start().then(
    (stop) => {
      if (stopped) stop();
      else unlisten = stop;
    },
    () => undefined,
  );
  return () => {
    if (stopped) return;
    stopped = true;
    unlisten?.();
    unlisten = null;
  };
}

/** The desktop variant; the channel is loaded on first use and shared. */
export function createDesktopBridge(load: () => Promise<HostChannel>): DesktopBridge {
  let channel: Promise<HostChannel> | null = null;
  const host = (): Promise<HostChannel> => {
    if (!channel) {
      channel = load();
      channel.catch(() => {
        channel = null;
      });
    }
    return channel;
  };
  const call = async (command: string, args?: Record<string, unknown>) =>
    (await host()).invoke(command, args);
  const quietly = async (command: string, args?: Record<string, unknown>): Promise<void> => {
    try {
      await call(command, args);
    } catch {
      // tray, notification and glance failures never reach the user
    }
  };
  const listenText = (event: string, handler: (text: string) => void) =>
    lateStoppable(async () =>
      (await host()).listen(event, (payload) => {
        if (typeof payload === 'string' && payload !== '') handler(payload);
      }),
    );

  return {
    isDesktop: true,
    notify: (t) =>
      quietly('shell_notify', { title: t.title, body: t.body, deepLink: t.deepLink || null }),
    setTrayState: (count, tooltip) =>
      quietly('shell_set_tray', {
        count: Math.max(0, Math.trunc(Number.isFinite(count) ? count : 0)),
        tooltip: tooltip ?? null,
      }),
    showGlance: (snapshot) =>
      quietly('shell_show_glance', {
        snapshotJson: JSON.stringify({ counts: snapshot.counts, next: snapshot.next }),
      }),
    onDeepLink: (handler) => listenText('shell://deep-link', handler),
    setWatchedFolder: async (path) => {
      await call('shell_set_watched_folder', { path });
    },
    clearWatchedFolder: () => quietly('shell_clear_watched_folder'),
    getWatchedFolder: async () => {
      try {
        const answer = await call('shell_watched_folder');
        if (typeof answer === 'string') return answer || null;
        if (answer && typeof answer === 'object' && 'path' in answer) {
          const p = (answer as { path: unknown }).path;
          return typeof p === 'string' && p !== '' ? p : null;
        }
        return null;
      } catch {
        return null;
      }
    },
    readWatchedFile: async (path) => {
      const answer = (await call('shell_read_watched_file', { path })) as Record<
        string,
        unknown
      > | null;
      const base64 = answer?.base64;
      if (typeof base64 !== 'string') throw new Error('host returned no file contents');
      const contentType =
        typeof answer?.contentType === 'string' && answer.contentType ? answer.contentType : null;
      return { base64, contentType };
    },
    onWatchedFile: (handler) =>
      listenText('shell://watched-file', (path) =>
        handler({ path, name: lastPathComponent(path) }),
      ),
    pickDirectory: async (title) => {
      try {
        return await (await host()).pickDirectory({ directory: true, multiple: false, title });
      } catch {
        return null;
      }
    },
  };
}
