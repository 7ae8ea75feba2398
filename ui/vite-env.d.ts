/// <reference types="vite/client" />

/** The backend configuration document baked in at build time, or null. */
declare const __TAVRIMO_OUTPUTS__: unknown;

/** The public client's data address and API key from that document, or null. */
declare const __TAVRIMO_PUBLIC_DATA__: { url: string; apiKey: string } | null;
