/**
 * What the intake screen needs to know about the agency: the session's
 * tenant, the agency's zone, calendar and intake questions, and whether AI
 * drafting is on. Until the tenant record loads, the defaults apply.
 */
import { useEffect, useState } from 'react';
import { aiKindEnabled, loadTenant, readAiConfig } from '../../../shared/data/tenant-context';
import type { BusinessCalendar } from '../../../domain/business-calendar';
import { tenantCalendar, tenantTimeZone } from '../../../domain/tenant-calendar';
import { DEFAULT_TIME_ZONE } from '../../../domain/time-zone';
import { readSession } from '../../../shared/session/read-session';
import { readIntakeFields, type IntakeField } from '../../../domain/agency-fields';

export interface IntakeContext {
  tenantId: string | null;
  /** Null until the tenant record has loaded. */
  loadedZone: string | null;
  zone: string;
  calendar: BusinessCalendar;
  fields: IntakeField[];
  aiDraft: boolean;
}

const INITIAL: IntakeContext = {
  tenantId: null,
  loadedZone: null,
  zone: DEFAULT_TIME_ZONE,
  calendar: tenantCalendar(),
  fields: [],
  aiDraft: false,
};

export function useIntakeContext(): IntakeContext {
  const [context, setContext] = useState<IntakeContext>(INITIAL);
  useEffect(() => {
    let live = true;
    readSession()
      .then((session) => live && setContext((c) => ({ ...c, tenantId: session.tenantId })))
      .catch((error: unknown) => console.warn('[intake] session could not be read', error));
    loadTenant()
      .then((tenant) => {
        if (!live) return;
        const zone = tenantTimeZone(tenant);
        setContext((c) => ({
          ...c,
          loadedZone: zone,
          zone,
          calendar: tenantCalendar(tenant),
          fields: readIntakeFields(tenant?.intakeFieldsJson),
          aiDraft: aiKindEnabled(readAiConfig(tenant?.aiConfigJson), 'intake-draft'),
        }));
      })
      .catch((error: unknown) => console.warn('[intake] tenant could not be loaded', error));
    return () => {
      live = false;
    };
  }, []);
  return context;
}
