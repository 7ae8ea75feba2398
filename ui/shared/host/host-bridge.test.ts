import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { pickDirectory } from './dialog';
import { listen } from './event';
import { invoke } from './invoke';

type Callback = (payload: unknown) => void;

/** A stand-in for the channel the host injects, recording calls and listeners. */
function fakeHost(answers: Record<string, () => Promise<unknown>>) {
  const calls: Array<[string, unknown]> = [];
  const listeners = new Map<string, Set<Callback>>();
  const host = {
    invoke: (command: string, args?: Record<string, unknown>) => {
      calls.push([command, args]);
      const answer = answers[command];
      return answer ? answer() : Promise.reject(`command ${command} not found`);
    },
    listen: (event: string, callback: Callback) => {
      const set = listeners.get(event) ?? new Set<Callback>();
      listeners.set(event, set);
      set.add(callback);
      return () => set.delete(callback);
    },
    dispatch: (event: string, payload: unknown) =>
      listeners.get(event)?.forEach((cb) => cb(payload)),
  };
  return { host, calls };
}

const globals = globalThis as unknown as { window?: unknown };

describe('host bridge modules', () => {
  beforeEach(() => {
    globals.window = {};
  });
  afterEach(() => {
    delete globals.window;
  });

  it('invokes commands and passes the host text through on rejection', async () => {
    const { host, calls } = fakeHost({
      shell_watched_folder: () => Promise.resolve('/srv/scans'),
      shell_read_watched_file: () => Promise.reject('file is outside the watched folder'),
    });
    globals.window = { __TAVRIMO_HOST__: host };
    await expect(invoke('shell_watched_folder')).resolves.toBe('/srv/scans');
    await expect(invoke('shell_read_watched_file', { path: '/etc/passwd' })).rejects.toBe(
      'file is outside the watched folder',
    );
    expect(calls).toEqual([
      ['shell_watched_folder', {}],
      ['shell_read_watched_file', { path: '/etc/passwd' }],
    ]);
  });

  it('rejects with a text outside the host', async () => {
    await expect(invoke('shell_notify', { title: 't', body: 'b' })).rejects.toBe(
      'host channel unavailable',
    );
    await expect(listen('shell://deep-link', () => undefined)).rejects.toThrow(
      'host channel unavailable',
    );
  });

  it('delivers events until stopped', async () => {
    const { host } = fakeHost({});
    globals.window = { __TAVRIMO_HOST__: host };
    const seen: unknown[] = [];
    const stop = await listen('shell://deep-link', (payload) => seen.push(payload));
    host.dispatch('shell://deep-link', '/requests/r1');
    host.dispatch('shell://watched-file', '/srv/scans/a.pdf');
    stop();
    stop();
    host.dispatch('shell://deep-link', '/dashboard');
    expect(seen).toEqual(['/requests/r1']);
  });

  it('picks a directory or answers null on cancel', async () => {
    let answer: unknown = '/srv/scans';
    const { host, calls } = fakeHost({ dialog_pick_directory: () => Promise.resolve(answer) });
    globals.window = { __TAVRIMO_HOST__: host };
    await expect(pickDirectory({ directory: true, title: 'Watched folder' })).resolves.toBe(
      '/srv/scans',
    );
    await expect(pickDirectory({ directory: true, multiple: true })).resolves.toEqual([
      '/srv/scans',
    ]);
    answer = null;
    await expect(pickDirectory()).resolves.toBeNull();
    expect(calls[0]).toEqual(['dialog_pick_directory', { title: 'Watched folder' }]);
    expect(calls[1]).toEqual(['dialog_pick_directory', { title: null }]);
  });
});
