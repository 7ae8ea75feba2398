/// <reference types="vite/client" />

/** The backend configuration document baked in at build time, or null. */
declare const __TAVRIMO_OUTPUTS__: unknown;
