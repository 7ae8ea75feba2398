/**
 * Keeps the tray glance current, turns desk events into desktop
 * notifications, and follows deep links from the tray.
 */
import type { DesktopBridge } from '../../shared/host/desktop-bridge';
import {
  bumpGlance,
  emptyGlance,
  normaliseGlance,
  trayTooltip,
  type GlanceRollup,
  type GlanceState,
} from '../../shared/host/glance';
import type { PreferenceRegistry } from './preference-registry';
import type { DeskEvent } from '../../domain/records';
import {
  isToastSuppressed,
  lightOfEvent,
  toastForEvent,
  type ToastPreferences,
} from '../../shared/host/toast-rules';

export interface DeskEvents {
  subscribe(onEvent: (event: DeskEvent) => void, onError: (error: Error) => void): () => void;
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

  const stopEvents = deps.events.subscribe(
    (event) => {
      if (stopped) return;
      const toast = toastForEvent(event);
      if (!toast) return;
      if (!isToastSuppressed(event.type, prefs, deps.now())) void bridge.notify(toast);
      const light = lightOfEvent(event.type);
      if (light) {
        state = bumpGlance(state, light);
        push(state);
      }
    },
    (error) => console.warn('[event-bus] subscription error', error),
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

  if (deps.loadRollup) {
    deps.loadRollup().then(
      (rollup) => controller.refreshGlance(rollup),
      () => undefined,
    );
  }
  void reloadPreferences();
  return controller;
}
