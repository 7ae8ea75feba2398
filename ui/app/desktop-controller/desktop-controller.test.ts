import { describe, expect, it, vi } from 'vitest';
import { webBridge, type DesktopBridge } from '../../shared/host/desktop-bridge';
import { startDesktopController, type ControllerDeps } from './desktop-controller';
import { createPreferenceRegistry } from './preference-registry';
import type { DeskEvent } from '../../domain/records';
import type { ToastPreferences } from '../../shared/host/toast-rules';

function recordingBridge() {
  const sent: string[] = [];
  let linkHandler: ((p: string) => void) | null = null;
  const bridge: DesktopBridge = {
    ...webBridge,
    isDesktop: true,
    notify: async (t) => void sent.push(`notify ${t.title} | ${t.body} | ${t.deepLink}`),
    setTrayState: async (count, tooltip) => void sent.push(`tray ${count} ${tooltip}`),
    showGlance: async (s) =>
      void sent.push(
        `glance ${JSON.stringify(s.counts)} ${s.next.map((n) => n.requestId).join(',')}`,
      ),
    onDeepLink: (h) => {
      linkHandler = h;
      return () => {
        linkHandler = null;
      };
    },
  };
  return {
    bridge,
    sent,
    link: (p: string) => linkHandler?.(p),
    listening: () => linkHandler !== null,
  };
}

function eventSource() {
  let emit: ((e: DeskEvent) => void) | null = null;
  let fail: ((e: Error) => void) | null = null;
  let unsubscribed = 0;
  return {
    source: {
      subscribe: (onEvent: (e: DeskEvent) => void, onError: (e: Error) => void) => {
        emit = onEvent;
        fail = onError;
        return () => void (unsubscribed += 1);
      },
    },
    emit: (type: string, extra: Partial<DeskEvent> = {}) =>
      emit?.({
        type,
        requestId: 'r1',
        workOrderId: null,
        fileNodeId: null,
        appealId: null,
        deepLink: null,
        payloadJson: null,
        ...extra,
      }),
    fail: (e: Error) => fail?.(e),
    unsubscribed: () => unsubscribed,
  };
}

const flush = () => new Promise((r) => setTimeout(r, 0));

function setup(prefs: ToastPreferences, extra: Partial<ControllerDeps> = {}) {
  const b = recordingBridge();
  const ev = eventSource();
  const navigate = vi.fn();
  const registry = createPreferenceRegistry();
  const controller = startDesktopController({
    bridge: b.bridge,
    events: ev.source,
    navigate,
    registry,
    now: () => new Date('2024-01-15T12:00:00Z'),
    loadPreferences: async () => prefs,
    ...extra,
  });
  return { ...b, ev, navigate, registry, controller };
}

describe('desktop controller', () => {
  it('pushes an empty glance first, then the rollup with a deduplicated next list', async () => {
    const t = setup(
      {},
      {
        loadRollup: async () => ({
          counts: { ok: 0, warn: 1, over: 2 },
          next: [
            { requestId: 'a', label: 'A', dueDate: '2024-01-02', light: 'over' },
            { requestId: 'a', label: 'A appeal', dueDate: '2024-01-03', light: 'over' },
          ],
        }),
      },
    );
    await flush();
    expect(t.sent).toEqual([
      'tray 0 Tavrimo — all deadlines on track',
      'glance {"ok":0,"warn":0,"over":0} ',
      'tray 2 Tavrimo — 2 overdue, 1 at risk',
      'glance {"ok":0,"warn":1,"over":2} a',
    ]);
  });

  it('shows overdue toasts in quiet hours but holds approaching ones; both move the counts', async () => {
    const t = setup({ quietHoursStart: '00:00', quietHoursEnd: '23:59', quietHoursTz: 'UTC' });
    await flush();
    t.sent.length = 0;
    t.ev.emit('deadline.overdue');
    t.ev.emit('deadline.approaching');
    expect(t.sent).toEqual([
      'notify Deadline overdue | A statutory deadline is OVERDUE (request r1) | /requests/r1',
      'tray 1 Tavrimo — 1 overdue',
      'glance {"ok":0,"warn":0,"over":1} ',
      'tray 1 Tavrimo — 1 overdue, 1 at risk',
      'glance {"ok":0,"warn":1,"over":1} ',
    ]);
  });

  it('shows nothing when toasts are off but still counts', async () => {
    const t = setup({ desktopToastsEnabled: false });
    await flush();
    t.ev.emit('deadline.overdue');
    t.ev.emit('appeal.received');
    expect(t.sent.some((s) => s.startsWith('notify'))).toBe(false);
    expect(t.controller.glance().counts.over).toBe(1);
  });

  it('reloads preferences when a change is announced', async () => {
    let prefs: ToastPreferences = {};
    const t = setup({}, { loadPreferences: async () => prefs });
    await flush();
    prefs = { desktopToastsEnabled: false };
    t.registry.announce();
    await flush();
    t.ev.emit('file.cleared');
    expect(t.sent.some((s) => s.startsWith('notify'))).toBe(false);
  });

  it('follows deep links and stops everything once', async () => {
    const t = setup({});
    t.link('/requests/r7');
    expect(t.navigate).toHaveBeenCalledWith('/requests/r7');
    t.controller.stop();
    t.controller.stop();
    expect(t.ev.unsubscribed()).toBe(1);
    expect(t.listening()).toBe(false);
    const before = t.sent.length;
    t.controller.refreshGlance({ counts: { ok: 1, warn: 0, over: 0 }, next: [] });
    expect(t.sent.length).toBe(before);
  });

  it('logs subscription errors with the event-bus tag', () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const t = setup({});
    t.ev.fail(new Error('closed'));
    expect(warn).toHaveBeenCalledWith('[event-bus] subscription error', expect.any(Error));
    warn.mockRestore();
  });
});
