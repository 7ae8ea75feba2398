/** The proof-of-work widget's Spanish texts: a module with no exports of its own. */
declare module 'altcha/i18n/es-419';
