// The real aws-amplify Auth library against our user pool: sign-in, the new-password
// challenge, authenticator set-up and sign-in with it, refresh, sign-out, a deactivated member
// and a wrong code.
import { createHmac } from 'node:crypto';
import { Amplify, type ResourcesConfig } from 'aws-amplify';
import {
  confirmSignIn,
  fetchAuthSession,
  fetchMFAPreference,
  getCurrentUser,
  setUpTOTP,
  signIn,
  signOut,
  updateMFAPreference,
  verifyTOTPSetup,
} from 'aws-amplify/auth';
import { cognitoUserPoolsTokenProvider } from 'aws-amplify/auth/cognito';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { startAuthBackend, type AuthBackend } from './auth-backend';

const PASSWORD = 'Conformance-Pass-1';

// Token storage we can look into (the library keeps refresh tokens there). Installed after
// configuring, which sets the default storage.
const stored = new Map<string, string>();
function useInspectableTokenStorage(): void {
  cognitoUserPoolsTokenProvider.setKeyValueStorage({
    setItem: async (key, value) => void stored.set(key, value),
    getItem: async (key) => stored.get(key) ?? null,
    removeItem: async (key) => void stored.delete(key),
    clear: async () => stored.clear(),
  });
}

function storedRefreshToken(): string {
  for (const [key, value] of stored) if (key.endsWith('.refreshToken')) return value;
  throw new Error('no refresh token stored');
}

function base32Decode(text: string): Buffer {
  const alphabet = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ234567';
  let bits = 0;
  let value = 0;
  const out: number[] = [];
  for (const c of text.replace(/=+$/, '').toUpperCase()) {
    value = (value << 5) | alphabet.indexOf(c);
    bits += 5;
    if (bits >= 8) {
      bits -= 8;
      out.push((value >>> bits) & 0xff);
    }
  }
  return Buffer.from(out);
}

/** RFC 6238 code (HMAC-SHA-1, 6 digits) of `secret` for the 30-second step `step`. */
function totp(secret: string, step: number): string {
  const counter = Buffer.alloc(8);
  counter.writeBigUInt64BE(BigInt(step));
  const mac = createHmac('sha1', base32Decode(secret)).update(counter).digest();
  const offset = (mac[mac.length - 1] ?? 0) & 0x0f;
  const binary = mac.readUInt32BE(offset) & 0x7fffffff;
  return String(binary % 1_000_000).padStart(6, '0');
}

const currentStep = (): number => Math.floor(Date.now() / 1000 / 30);

function errorName(error: unknown): string {
  return error instanceof Error ? error.name : String(error);
}

async function rejection(promise: Promise<unknown>): Promise<Error> {
  try {
    await promise;
  } catch (error) {
    return error as Error;
  }
  throw new Error('expected the call to fail');
}

/** Calls the user-pool endpoint directly, for checks the library does not expose. */
async function userPoolCall(
  backend: AuthBackend,
  op: string,
  body: unknown,
): Promise<{ status: number; json: Record<string, unknown> }> {
  const custom = backend.outputs.custom as { userPoolEndpoint: string };
  const response = await fetch(custom.userPoolEndpoint, {
    method: 'POST',
    headers: {
      'content-type': 'application/x-amz-json-1.1',
      'x-amz-target': `AWSCognitoIdentityProviderService.${op}`,
    },
    body: JSON.stringify(body),
  });
  return { status: response.status, json: (await response.json()) as Record<string, unknown> };
}

describe('user pool with aws-amplify Auth', () => {
  let backend: AuthBackend;
  let clientId = '';

  beforeAll(async () => {
    backend = await startAuthBackend();
    Amplify.configure(backend.outputs);
    const config = Amplify.getConfig();
    const custom = backend.outputs.custom as { userPoolEndpoint: string };
    const cognito = config.Auth?.Cognito;
    if (!cognito) throw new Error('outputs carry no user pool');
    clientId = cognito.userPoolClientId ?? '';
    Amplify.configure({
      ...config,
      Auth: { Cognito: { ...cognito, userPoolEndpoint: custom.userPoolEndpoint } },
    } as ResourcesConfig);
    useInspectableTokenStorage();
  }, 60_000);

  afterAll(async () => {
    await backend?.stop();
  });

  beforeEach(async () => {
    await signOut().catch(() => undefined);
  });

  it('signs in with a password and exposes the session claims', async () => {
    backend.addUser('ana@conformance.gov', ['rao', 'reviewer'], PASSWORD);
    const result = await signIn({
      username: 'ana@conformance.gov',
      password: PASSWORD,
      options: { authFlowType: 'USER_PASSWORD_AUTH' },
    });
    expect(result.isSignedIn).toBe(true);
    const user = await getCurrentUser();
    expect(user.username).toBe('ana@conformance.gov');
    const session = await fetchAuthSession();
    const claims = session.tokens?.accessToken.payload ?? {};
    expect(claims['custom:tenantId']).toBe(backend.tenantId);
    expect(claims['custom:roles']).toBe('rao,reviewer');
    expect(session.tokens?.idToken?.payload.email_verified).toBe('true');
  });

  it('refreshes, then signing out revokes the refresh token', async () => {
    backend.addUser('bo@conformance.gov', ['intake-clerk'], PASSWORD);
    await signIn({
      username: 'bo@conformance.gov',
      password: PASSWORD,
      options: { authFlowType: 'USER_PASSWORD_AUTH' },
    });
    const first = await fetchAuthSession();
    const refreshed = await fetchAuthSession({ forceRefresh: true });
    expect(refreshed.tokens?.accessToken.toString()).not.toBe(first.tokens?.accessToken.toString());
    expect(refreshed.tokens?.accessToken.payload.origin_jti).toBe(
      first.tokens?.accessToken.payload.origin_jti,
    );
    const refreshToken = storedRefreshToken();

    await signOut();
    const reuse = await userPoolCall(backend, 'GetTokensFromRefreshToken', {
      ClientId: clientId,
      RefreshToken: refreshToken,
    });
    expect(reuse.status).toBe(400);
    expect(reuse.json.__type).toBe('NotAuthorizedException');
    const access = await userPoolCall(backend, 'GetUser', {
      AccessToken: refreshed.tokens?.accessToken.toString(),
    });
    expect(access.json.__type).toBe('NotAuthorizedException');
  });

  it('takes a new user through the new-password challenge', async () => {
    backend.addUser('new@conformance.gov', ['dept-responder']);
    const mail = backend.outbox().find((text) => text.includes('To: new@conformance.gov'));
    const temporary = /Temporary password: (\S+)/.exec(mail ?? '')?.[1];
    expect(temporary).toBeTruthy();
    const step = await signIn({
      username: 'new@conformance.gov',
      password: temporary ?? '',
      options: { authFlowType: 'USER_PASSWORD_AUTH' },
    });
    expect(step.nextStep.signInStep).toBe('CONFIRM_SIGN_IN_WITH_NEW_PASSWORD_REQUIRED');
    const weak = await rejection(confirmSignIn({ challengeResponse: 'short' }));
    expect(errorName(weak)).toBe('InvalidPasswordException');
    const done = await confirmSignIn({ challengeResponse: 'My-Own-Password-2' });
    expect(done.isSignedIn).toBe(true);
    await signOut();
    const again = await signIn({
      username: 'new@conformance.gov',
      password: 'My-Own-Password-2',
      options: { authFlowType: 'USER_PASSWORD_AUTH' },
    });
    expect(again.isSignedIn).toBe(true);
  });

  it('sets up an authenticator, then signs in with its codes and refuses a wrong one', async () => {
    backend.addUser('mfa@conformance.gov', ['reviewer'], PASSWORD);
    await signIn({
      username: 'mfa@conformance.gov',
      password: PASSWORD,
      options: { authFlowType: 'USER_PASSWORD_AUTH' },
    });
    expect((await fetchMFAPreference()).enabled ?? []).toEqual([]);
    const setup = await setUpTOTP();
    const secret = setup.sharedSecret;
    expect(setup.getSetupUri('Tavrimo', 'mfa@conformance.gov').toString()).toContain(
      `secret=${secret}`,
    );
    const enrolledStep = currentStep();
    await verifyTOTPSetup({ code: totp(secret, enrolledStep) });
    await updateMFAPreference({ totp: 'PREFERRED' });
    const preference = await fetchMFAPreference();
    expect(preference.enabled).toEqual(['TOTP']);
    expect(preference.preferred).toBe('TOTP');
    await signOut();

    const challenge = await signIn({
      username: 'mfa@conformance.gov',
      password: PASSWORD,
      options: { authFlowType: 'USER_PASSWORD_AUTH' },
    });
    expect(challenge.nextStep.signInStep).toBe('CONFIRM_SIGN_IN_WITH_TOTP_CODE');
    const wrong = await rejection(
      confirmSignIn({ challengeResponse: totp(secret, enrolledStep + 10) }),
    );
    expect(errorName(wrong)).toBe('CodeMismatchException');
    // The set-up code's step is spent; the next step's code is within the allowed drift.
    const done = await confirmSignIn({ challengeResponse: totp(secret, enrolledStep + 1) });
    expect(done.isSignedIn).toBe(true);
    expect((await getCurrentUser()).username).toBe('mfa@conformance.gov');
  });

  it('refuses a deactivated member at sign-in and at refresh', async () => {
    const admin = 'admin@conformance.gov';
    backend.addUser(admin, ['tenant-admin'], PASSWORD);
    const { membershipId } = backend.addUser('leaver@conformance.gov', ['rao'], PASSWORD);
    await signIn({
      username: 'leaver@conformance.gov',
      password: PASSWORD,
      options: { authFlowType: 'USER_PASSWORD_AUTH' },
    });
    const refreshToken = storedRefreshToken();

    // The administrator deactivates the membership through the data service.
    const adminAuth = await userPoolCall(backend, 'InitiateAuth', {
      AuthFlow: 'USER_PASSWORD_AUTH',
      ClientId: clientId,
      AuthParameters: { USERNAME: admin, PASSWORD },
    });
    const adminToken = (adminAuth.json.AuthenticationResult as { AccessToken: string }).AccessToken;
    const data = backend.outputs.data as { url: string };
    const update = await fetch(data.url, {
      method: 'POST',
      headers: { 'content-type': 'application/json', Authorization: adminToken },
      body: JSON.stringify({
        query:
          'mutation ($input: UpdateMembershipInput!) { updateMembership(input: $input) { id status } }',
        variables: { input: { id: membershipId, status: 'deactivated' } },
      }),
    });
    const updated = (await update.json()) as {
      data?: { updateMembership?: { status?: string } };
      errors?: unknown[];
    };
    expect(updated.errors ?? []).toEqual([]);
    expect(updated.data?.updateMembership?.status).toBe('deactivated');

    const refresh = await userPoolCall(backend, 'GetTokensFromRefreshToken', {
      ClientId: clientId,
      RefreshToken: refreshToken,
    });
    expect(refresh.json.__type).toBe('NotAuthorizedException');
    await signOut();
    const refused = await rejection(
      signIn({
        username: 'leaver@conformance.gov',
        password: PASSWORD,
        options: { authFlowType: 'USER_PASSWORD_AUTH' },
      }),
    );
    expect(errorName(refused)).toBe('NotAuthorizedException');
    expect(refused.message).toBe('User is disabled.');
  });

  it('answers a wrong password without telling whether the account exists', async () => {
    for (const username of ['ana@conformance.gov', 'nobody@conformance.gov']) {
      const error = await rejection(
        signIn({
          username,
          password: 'Not-The-Password-9',
          options: { authFlowType: 'USER_PASSWORD_AUTH' },
        }),
      );
      expect(errorName(error)).toBe('NotAuthorizedException');
      expect(error.message).toBe('Incorrect username or password.');
    }
  });
});
