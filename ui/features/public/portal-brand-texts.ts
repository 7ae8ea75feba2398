/**
 * The agency's two long portal texts in the reader's language. An agency that kept the built-in
 * wording gets the catalogue's translation of it; wording the agency wrote itself is shown as
 * written, in every language.
 */
import type { PortalKey } from './i18n/catalog-en';
import {
  DEFAULT_DEFLECTION_TEXT,
  DEFAULT_RIGHTS_STATEMENT,
  type PortalBranding,
} from '../../domain/portal-branding';

export interface BrandTexts {
  rightsStatement: string;
  deflectionText: string;
}

export function brandTexts(branding: PortalBranding, text: (key: PortalKey) => string): BrandTexts {
  return {
    rightsStatement:
      branding.rightsStatement === DEFAULT_RIGHTS_STATEMENT
        ? text('portal.rights.default')
        : branding.rightsStatement,
    deflectionText:
      branding.deflectionText === DEFAULT_DEFLECTION_TEXT
        ? text('portal.deflection.default')
        : branding.deflectionText,
  };
}
