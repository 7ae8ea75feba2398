import { describe, expect, it, vi } from 'vitest';
import { createDesktopBridge, webBridge } from './desktop-bridge';
import type { HostChannel } from './host-channel';

function fakeChannel(overrides: Partial<HostChannel> = {}) {
  const calls: [string, Record<string, unknown> | undefined][] = [];
  const listeners = new Map<string, (p: unknown) => void>();
  const unlistened: string[] = [];
  let releaseListen: () => void = () => undefined;
  const listenGate = new Promise<void>((r) => (releaseListen = r));
  const channel: HostChannel = {
    invoke: async (command, args) => {
      calls.push([command, args]);
      return null;
    },
    listen: async (event, handler) => {
      await listenGate;
      listeners.set(event, handler);
      return () => {
        unlistened.push(event);
        listeners.delete(event);
      };
    },
    pickDirectory: async () => '/picked',
    ...overrides,
  };
  return { channel, calls, listeners, unlistened, releaseListen };
}

const flush = () => new Promise((r) => setTimeout(r, 0));

describe('desktop bridge', () => {
  it('sends tray, glance and toast commands with the host argument names', async () => {
    const f = fakeChannel();
    f.releaseListen();
    const bridge = createDesktopBridge(async () => f.channel);
    await bridge.setTrayState(2.7, 'Tavrimo — 2 overdue');
    await bridge.setTrayState(-3, null);
    await bridge.notify({ title: 'T', body: 'B', deepLink: '' });
    await bridge.showGlance({ counts: { ok: 1, warn: 0, over: 0 }, next: [] });
    expect(f.calls).toEqual([
      ['shell_set_tray', { count: 2, tooltip: 'Tavrimo — 2 overdue' }],
      ['shell_set_tray', { count: 0, tooltip: null }],
      ['shell_notify', { title: 'T', body: 'B', deepLink: null }],
      ['shell_show_glance', { snapshotJson: '{"counts":{"ok":1,"warn":0,"over":0},"next":[]}' }],
    ]);
  });

  it('swallows failures of tray commands but rejects watched-folder failures with the host text', async () => {
    const failing = fakeChannel({
      invoke: async (command) => {
        throw `refused ${command}`;
      },
    });
    const bridge = createDesktopBridge(async () => failing.channel);
    await expect(bridge.notify({ title: 'a', body: 'b', deepLink: '/' })).resolves.toBeUndefined();
    await expect(bridge.clearWatchedFolder()).resolves.toBeUndefined();
    await expect(bridge.getWatchedFolder()).resolves.toBeNull();
    await expect(bridge.setWatchedFolder('/x')).rejects.toBe('refused shell_set_watched_folder');
    await expect(bridge.readWatchedFile('/x')).rejects.toBe('refused shell_read_watched_file');
  });

  it('reads the configured folder and watched files', async () => {
    const f = fakeChannel({
      invoke: async (command) =>
        command === 'shell_watched_folder' ? '/scans' : { base64: 'AAE=', contentType: null },
    });
    const bridge = createDesktopBridge(async () => f.channel);
    expect(await bridge.getWatchedFolder()).toBe('/scans');
    expect(await bridge.readWatchedFile('/scans/a')).toEqual({ base64: 'AAE=', contentType: null });
  });

  it('removes a listener that was stopped before it was set up', async () => {
    const f = fakeChannel();
    const bridge = createDesktopBridge(async () => f.channel);
    const handler = vi.fn();
    const stop = bridge.onDeepLink(handler);
    stop();
    f.releaseListen();
    await flush();
    expect(f.unlistened).toEqual(['shell://deep-link']);
    expect(f.listeners.size).toBe(0);
  });

  it('passes on only non-empty text payloads, with the file name for watched files', async () => {
    const f = fakeChannel();
    f.releaseListen();
    const bridge = createDesktopBridge(async () => f.channel);
    const links = vi.fn();
    const files = vi.fn();
    bridge.onDeepLink(links);
    bridge.onWatchedFile(files);
    await flush();
    f.listeners.get('shell://deep-link')?.('');
    f.listeners.get('shell://deep-link')?.({ path: '/x' });
    f.listeners.get('shell://deep-link')?.('/requests/r1');
    f.listeners.get('shell://watched-file')?.('/scans/in/letter.pdf');
    expect(links.mock.calls).toEqual([['/requests/r1']]);
    expect(files.mock.calls).toEqual([[{ path: '/scans/in/letter.pdf', name: 'letter.pdf' }]]);
  });

  it('ignores a failure to listen', async () => {
    const f = fakeChannel({ listen: async () => Promise.reject(new Error('no events')) });
    const bridge = createDesktopBridge(async () => f.channel);
    const stop = bridge.onWatchedFile(vi.fn());
    await flush();
    expect(() => stop()).not.toThrow();
  });
});

describe('web bridge', () => {
  it('does nothing and refuses watched files', async () => {
    expect(webBridge.isDesktop).toBe(false);
    await expect(webBridge.getWatchedFolder()).resolves.toBeNull();
    await expect(webBridge.readWatchedFile('/x')).rejects.toThrow('watched files are desktop-only');
    expect(() => webBridge.onDeepLink(vi.fn())()).not.toThrow();
  });
});
