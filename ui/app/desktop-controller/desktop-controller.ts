/**
 * Keeps the tray glance current, turns desk events into desktop
 * notifications, and follows deep links from the tray.
 */
import type { DesktopBridge } from '../../shared/host/desktop-bridge';
import {
  emptyGlance,
  normaliseGlance,
  trayTooltip,
  type GlanceRollup,
  type GlanceState,
} from '../../shared/host/glance';
import type { PreferenceRegistry } from '../../shared/host/preference-registry';
import type { DeskEvent } from '../../domain/records';
import {
  isEventForMember,
  isToastSuppressed,
  lightOfEvent,
  toastForEvent,
  type ToastPreferences,
} from '../../shared/host/toast-rules';

export interface DeskEvents {
  /** `onResumed` is called after a dropped connection is back and has caught up. */
  subscribe(
    onEvent: (event: DeskEvent) => void,
    onError: (error: Error) => void,
    onResumed?: () => void,
  ): () => void;
}

export interface ControllerDeps {
  bridge: DesktopBridge;
  events: DeskEvents;
  navigate: (path: string) => void;
  registry: PreferenceRegistry;
  now: () => Date;
  /** Present only when the backend is configured. */
  loadRollup?: () => Promise<GlanceRollup>;
  loadPreferences?: () => Promise<ToastPreferences>;
}

export interface DesktopController {
  refreshGlance(rollup: GlanceRollup): void;
  stop(): void;
  /** The current glance (for tests and diagnostics). */
  glance(): GlanceState;
}

export function startDesktopController(deps: ControllerDeps): DesktopController {
  const { bridge } = deps;
  let state = emptyGlance();
  let prefs: ToastPreferences = {};
  let stopped = false;

  const push = (s: GlanceState) => {
    void Promise.all([
      bridge.setTrayState(s.counts.over, trayTooltip(s.counts)),
      bridge.showGlance(s),
    ]);
  };
  push(state);

  // The tray shows the dashboard's own figures: an event that may move a
  // deadline light reloads them rather than adding to a count that may
  // already hold the item. Loads are coalesced: events that arrive during a
  // load cause one more load after it.
  let loading = false;
  let loadAgain = false;
  const reloadRollup = () => {
    const load = deps.loadRollup;
    if (!load || stopped) return;
    if (loading) {
      loadAgain = true;
      return;
    }
    loading = true;
    load().then(
      (rollup) => {
        loading = false;
        controller.refreshGlance(rollup);
        if (loadAgain) {
          loadAgain = false;
          reloadRollup();
        }
      },
      () => {
        loading = false;
        if (loadAgain) {
          loadAgain = false;
          reloadRollup();
        }
      },
    );
  };

  const stopEvents = deps.events.subscribe(
    (event) => {
      if (stopped) return;
      if (lightOfEvent(event.type)) reloadRollup();
      if (!isEventForMember(event, prefs)) return;
      const toast = toastForEvent(event);
      if (!toast) return;
      if (!isToastSuppressed(event.type, prefs, deps.now())) void bridge.notify(toast);
    },
    (error) => console.warn('[event-bus] subscription error', error),
    () => reloadRollup(),
  );

  const stopLinks = bridge.onDeepLink((path) => {
    if (!stopped) deps.navigate(path);
  });

  const reloadPreferences = async () => {
    if (!deps.loadPreferences) return;
    try {
      const next = await deps.loadPreferences();
      if (!stopped) prefs = next;
    } catch {
      // keep the previous preferences
    }
  };
  const unregister = deps.registry.register(reloadPreferences);

  const controller: DesktopController = {
    refreshGlance(rollup) {
      if (stopped) return;
      state = normaliseGlance(rollup.counts, rollup.next);
      push(state);
    },
    stop() {
      if (stopped) return;
      stopped = true;
      stopEvents();
      stopLinks();
      unregister();
    },
    glance: () => state,
  };

  reloadRollup();
  void reloadPreferences();
  return controller;
}
