/** Start-up checks and choices made once when the main script loads. */
import { checkBuiltInStatutePack } from '../../domain/built-in-pack';
import {
  createDesktopBridge,
  webBridge,
  type DesktopBridge,
} from '../../shared/host/desktop-bridge';
import { hasHostChannel, loadHostChannel } from '../../shared/host/host-channel';
import { configureBackend, includedOutputs } from '../../shared/data/backend-config';

export interface StartUp {
  backendConfigured: boolean;
  bridge: DesktopBridge;
}

/** Throws when the built-in statute pack fails its checks: the interface must not start on it. */
export function startUp(): StartUp {
  const problems = checkBuiltInStatutePack();
  if (problems.length > 0) {
    throw new Error(`built-in statute pack failed its checks: ${problems.join('; ')}`);
  }
  const backendConfigured = configureBackend(includedOutputs());
  const bridge = hasHostChannel() ? createDesktopBridge(loadHostChannel) : webBridge;
  return { backendConfigured, bridge };
}
