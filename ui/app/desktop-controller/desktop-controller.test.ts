import { describe, expect, it, vi } from 'vitest';
import { webBridge, type DesktopBridge } from '../../shared/host/desktop-bridge';
import { startDesktopController, type ControllerDeps } from './desktop-controller';
import { createPreferenceRegistry } from '../../shared/host/preference-registry';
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
  let resume: (() => void) | null = null;
  let unsubscribed = 0;
  return {
    source: {
      subscribe: (
        onEvent: (e: DeskEvent) => void,
        onError: (e: Error) => void,
        onResumed?: () => void,
      ) => {
        emit = onEvent;
        fail = onError;
        resume = onResumed ?? null;
        return () => void (unsubscribed += 1);
      },
    },
    resume: () => resume?.(),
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

  it('shows overdue toasts in quiet hours but holds approaching ones', async () => {
    const t = setup({ quietHoursStart: '00:00', quietHoursEnd: '23:59', quietHoursTz: 'UTC' });
    await flush();
    t.sent.length = 0;
    t.ev.emit('deadline.overdue');
    t.ev.emit('deadline.approaching');
    t.ev.emit('appeal.overdue', { appealId: 'a1' });
    t.ev.emit('appeal.approaching', { appealId: 'a1' });
    expect(t.sent).toEqual([
      'notify Deadline overdue | A statutory deadline is OVERDUE (request r1) | /requests/r1',
      'notify Appeal determination overdue | An appeal determination is OVERDUE (request r1) | /requests/r1',
    ]);
  });

  it('keeps the tray on the dashboard figures: reminders reload them, never add to them', async () => {
    // The server's figures already hold the overdue item the reminder is about.
    let counts = { ok: 0, warn: 0, over: 3 };
    let loads = 0;
    const t = setup(
      {},
      {
        loadRollup: async () => {
          loads += 1;
          return { counts, next: [] };
        },
      },
    );
    await vi.waitFor(() => expect(t.controller.glance().counts.over).toBe(3));
    t.ev.emit('deadline.overdue');
    t.ev.emit('deadline.overdue', { requestId: 'r2' });
    t.ev.emit('internal.overdue');
    await vi.waitFor(() => expect(loads).toBeGreaterThan(1));
    await flush();
    expect(t.controller.glance().counts.over).toBe(3);
    expect(t.sent.filter((s) => s.startsWith('tray')).at(-1)).toBe('tray 3 Tavrimo — 3 overdue');
    // A burst of events is coalesced into at most one load after the running one.
    expect(loads).toBeLessThanOrEqual(3);
    // A resumed connection reloads too (what changed while it was down).
    counts = { ok: 0, warn: 1, over: 4 };
    t.ev.resume();
    await vi.waitFor(() => expect(t.controller.glance().counts).toEqual(counts));
  });

  it("tells only the department's responders that a work order was routed to them", async () => {
    const routed = (deptId: string) =>
      ({ workOrderId: 'w1', payloadJson: JSON.stringify({ toState: 'routed', deptId }) }) as const;
    const cases: { prefs: ToastPreferences; dept: string; toast: boolean }[] = [
      {
        prefs: { roles: ['dept-responder'], deptScope: ['d-parks'] },
        dept: 'd-parks',
        toast: true,
      },
      {
        prefs: { roles: ['dept-responder'], deptScope: ['d-parks'] },
        dept: 'd-police',
        toast: false,
      },
      { prefs: { roles: ['dept-responder'], deptScope: [] }, dept: 'd-police', toast: true },
      { prefs: { roles: ['rao', 'intake-clerk'], deptScope: [] }, dept: 'd-parks', toast: false },
      { prefs: {}, dept: 'd-parks', toast: false },
    ];
    for (const c of cases) {
      const t = setup(c.prefs);
      await flush();
      t.ev.emit('workorder.transitioned', routed(c.dept));
      expect(
        t.sent.some((s) => s.startsWith('notify Work order routed to you')),
        JSON.stringify(c),
      ).toBe(c.toast);
      t.controller.stop();
    }
  });

  it('shows nothing when toasts are off', async () => {
    const t = setup({ desktopToastsEnabled: false });
    await flush();
    t.ev.emit('deadline.overdue');
    t.ev.emit('appeal.received');
    expect(t.sent.some((s) => s.startsWith('notify'))).toBe(false);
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
