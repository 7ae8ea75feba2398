/** The release review page's own words, in the portal's three languages. */

export type ReleaseReviewLanguage = 'en' | 'en-simple' | 'es';

export interface ReleaseReviewTexts {
  kicker: string;
  intro: string;
  loading: string;
  unavailable: string;
  noLink: string;
  readyHeading: string;
  readyBody: string;
  externalLabel: string;
  externalNote: string;
  productLine: string;
}

const EN: ReleaseReviewTexts = {
  kicker: 'Your released records',
  intro:
    'The agency has released records in response to your public records request. Review and download them below.',
  loading: 'Opening your records…',
  unavailable:
    'This link is no longer available. Records links expire after a set time, and a link can be turned off by the agency. If you still need these records, contact the agency that released them.',
  noLink:
    'This page needs the link the agency emailed you. Please open the link from that email again.',
  readyHeading: 'Your records are ready',
  readyBody: 'Download each file below. Download links work for a short time.',
  externalLabel: 'External link',
  externalNote: 'Opens on another website.',
  productLine: 'Public records',
};

const EN_SIMPLE: ReleaseReviewTexts = {
  ...EN,
  intro: 'The agency sent you the records you asked for. You can download them here.',
  unavailable:
    'This link does not work any more. Links stop working after some time, or the agency can turn them off. If you still need the records, contact the agency.',
  noLink: 'Please open the link from the email the agency sent you.',
};

const ES: ReleaseReviewTexts = {
  kicker: 'Sus documentos entregados',
  intro:
    'La agencia ha entregado documentos en respuesta a su solicitud de documentos públicos. Revíselos y descárguelos a continuación.',
  loading: 'Abriendo sus documentos…',
  unavailable:
    'Este enlace ya no está disponible. Los enlaces caducan después de un tiempo y la agencia puede desactivarlos. Si todavía necesita estos documentos, comuníquese con la agencia que los entregó.',
  noLink:
    'Esta página necesita el enlace que la agencia le envió por correo electrónico. Vuelva a abrir el enlace de ese correo.',
  readyHeading: 'Sus documentos están listos',
  readyBody:
    'Descargue cada archivo a continuación. Los enlaces de descarga funcionan por poco tiempo.',
  externalLabel: 'Enlace externo',
  externalNote: 'Se abre en otro sitio web.',
  productLine: 'Documentos públicos',
};

/** The language named by `?lang=` (en, en-simple, es), English otherwise. */
export function releaseReviewLanguage(search: string): ReleaseReviewLanguage {
  const lang = new URLSearchParams(search).get('lang');
  return lang === 'es' || lang === 'en-simple' ? lang : 'en';
}

export function releaseReviewTexts(language: ReleaseReviewLanguage): ReleaseReviewTexts {
  if (language === 'es') return ES;
  if (language === 'en-simple') return EN_SIMPLE;
  return EN;
}
