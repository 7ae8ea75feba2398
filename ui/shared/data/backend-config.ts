/**
 * The backend configuration document included at build time (the build reads the
 * file named by TAVRIMO_OUTPUTS, printed by `tavrimo_backend config`), and
 * configuring the data and auth library from it.
 */
import { Amplify } from 'aws-amplify';

export type OutputsDocument = Record<string, unknown> & { version?: unknown; custom?: unknown };

/** The document in this build, or null when the build has none (or it is switched off). */
export function includedOutputs(): OutputsDocument | null {
  if (import.meta.env.VITE_TAVRIMO_BACKEND === 'off') return null;
  const doc: unknown = __TAVRIMO_OUTPUTS__;
  return doc !== null && typeof doc === 'object' && !Array.isArray(doc)
    ? (doc as OutputsDocument)
    : null;
}

/** The user-pool endpoint from the document's `custom` section, when it names one. */
export function userPoolEndpointOf(outputs: OutputsDocument): string | null {
  const custom = outputs.custom;
  if (typeof custom !== 'object' || custom === null) return null;
  const c = custom as Record<string, unknown>;
  const auth =
    typeof c.auth === 'object' && c.auth !== null ? (c.auth as Record<string, unknown>) : {};
  for (const candidate of [
    c.userPoolEndpoint,
    c.user_pool_endpoint,
    auth.userPoolEndpoint,
    auth.user_pool_endpoint,
  ]) {
    if (typeof candidate === 'string' && candidate.trim() !== '') return candidate.trim();
  }
  return null;
}

/**
 * Configures the library; returns whether it did. The outputs schema has no
 * key for a custom user-pool endpoint, so the library is configured a second
 * time with the endpoint added to the Cognito section.
 */
export function configureBackend(outputs: OutputsDocument | null): boolean {
  if (!outputs) return false;
  try {
    Amplify.configure(outputs as Parameters<typeof Amplify.configure>[0]);
    const endpoint = userPoolEndpointOf(outputs);
    const config = Amplify.getConfig();
    const cognito = config.Auth?.Cognito;
    if (endpoint && cognito) {
      const withEndpoint = {
        ...config,
        Auth: { ...config.Auth, Cognito: { ...cognito, userPoolEndpoint: endpoint } },
      };
      Amplify.configure(withEndpoint as Parameters<typeof Amplify.configure>[0]);
    }
    return true;
  } catch (error) {
    console.error('[config] backend configuration document rejected', error);
    return false;
  }
}
