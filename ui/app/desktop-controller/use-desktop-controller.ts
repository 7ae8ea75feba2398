import { useEffect } from 'react';
import { useLocation, useNavigate } from 'react-router-dom';
import { realtimeDeskEvents, silentDeskEvents } from '../../shared/data/realtime/desk-events';
import type { DesktopBridge } from '../../shared/host/desktop-bridge';
import { startDesktopController } from './desktop-controller';
import { loadGlanceRollup, loadToastPreferences } from './glance-sources';
import { preferenceChanges } from '../../shared/host/preference-registry';

/**
 * Runs the desktop controller inside the host, restarting it after every
 * change of path so the first navigation after sign-in starts it with a
 * signed-in session.
 */
export function useDesktopController(bridge: DesktopBridge, backendConfigured: boolean): void {
  const { pathname } = useLocation();
  const navigate = useNavigate();
  useEffect(() => {
    if (!bridge.isDesktop) return undefined;
    const controller = startDesktopController({
      bridge,
      events: backendConfigured ? realtimeDeskEvents() : silentDeskEvents,
      navigate: (path) => navigate(path),
      registry: preferenceChanges,
      now: () => new Date(),
      loadRollup: backendConfigured ? loadGlanceRollup : undefined,
      loadPreferences: backendConfigured ? loadToastPreferences : undefined,
    });
    return () => controller.stop();
  }, [bridge, backendConfigured, pathname, navigate]);
}
