/** What every portal page shares: the agency's configuration, the slug and the backend calls. */
import { createContext, useContext } from 'react';
import { useTranslation } from 'react-i18next';
import type { PortalApi, PortalConfig } from './portal-api';
import type { PortalKey } from './i18n/catalog-en';
import type { PortalLocale } from './i18n/portal-locale';

export interface PortalShared {
  slug?: string;
  host: string;
  config: PortalConfig;
  api: PortalApi;
  locale: PortalLocale;
  setLocale: (locale: PortalLocale) => void;
}

export const PortalContext = createContext<PortalShared | null>(null);

export function usePortal(): PortalShared {
  const shared = useContext(PortalContext);
  if (!shared) throw new Error('portal page outside the portal');
  return shared;
}

/** The text of a catalogue key in the chosen language. */
export function usePortalText(): (key: PortalKey) => string {
  const { t } = useTranslation();
  return (key) => t(key);
}
