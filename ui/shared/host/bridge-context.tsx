import { createContext, useContext, type ReactNode } from 'react';
import { webBridge, type DesktopBridge } from './desktop-bridge';

const BridgeContext = createContext<DesktopBridge>(webBridge);

export function BridgeProvider({
  bridge,
  children,
}: {
  bridge: DesktopBridge;
  children: ReactNode;
}) {
  return <BridgeContext.Provider value={bridge}>{children}</BridgeContext.Provider>;
}

/** The bridge chosen at start-up; the web variant outside a provider. */
export function useBridge(): DesktopBridge {
  return useContext(BridgeContext);
}
