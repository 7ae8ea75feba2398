import { StrictMode } from 'react';
import { BrowserRouter } from 'react-router-dom';
import { BridgeProvider } from './bridge/bridge-context';
import type { DesktopBridge } from './bridge/desktop-bridge';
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
