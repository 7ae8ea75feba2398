import { StrictMode } from 'react';
import { BrowserRouter } from 'react-router-dom';
import { BridgeProvider } from '../shared/host/bridge-context';
import type { DesktopBridge } from '../shared/host/desktop-bridge';
import { ShellRoot } from './entry/shell-root';

export interface AppProps {
  bridge: DesktopBridge;
  backendConfigured: boolean;
}

export function App({ bridge, backendConfigured }: AppProps) {
  return (
    <StrictMode>
      <BridgeProvider bridge={bridge}>
        <BrowserRouter basename="/">
          <ShellRoot backendConfigured={backendConfigured} />
        </BrowserRouter>
      </BridgeProvider>
    </StrictMode>
  );
}
