/**
 * Direct calls to the backend for test set-up and checks: a password sign-in against the
 * user-pool endpoint and GraphQL requests with the access token it returns.
 */
import { expect } from 'vitest';

export interface ApiSession {
  baseUrl: string;
  accessToken: string;
}

interface CognitoAnswer {
  AuthenticationResult?: { AccessToken?: string };
  ChallengeName?: string;
  message?: string;
}

/** Signs a member in with USER_PASSWORD_AUTH; fails when the pool answers with a challenge. */
export async function apiSignIn(
  baseUrl: string,
  email: string,
  password: string,
): Promise<ApiSession> {
  const response = await fetch(`${baseUrl}/cognito`, {
    method: 'POST',
    headers: {
      'content-type': 'application/x-amz-json-1.1',
      'x-amz-target': 'AWSCognitoIdentityProviderService.InitiateAuth',
    },
    body: JSON.stringify({
      AuthFlow: 'USER_PASSWORD_AUTH',
      ClientId: 'tavrimo-web',
      AuthParameters: { USERNAME: email, PASSWORD: password },
    }),
  });
  const answer = (await response.json()) as CognitoAnswer;
  const token = answer.AuthenticationResult?.AccessToken;
  if (!token)
    throw new Error(
      `sign-in of ${email} failed: ${answer.ChallengeName ?? answer.message ?? response.status}`,
    );
  return { baseUrl, accessToken: token };
}

/** One GraphQL request; the first error message becomes the thrown error. */
export async function graphql<T = Record<string, unknown>>(
  session: ApiSession,
  query: string,
  variables: Record<string, unknown> = {},
): Promise<T> {
  const response = await fetch(`${session.baseUrl}/graphql`, {
    method: 'POST',
    headers: { 'content-type': 'application/json', authorization: session.accessToken },
    body: JSON.stringify({ query, variables }),
  });
  const body = (await response.json()) as { data?: T; errors?: { message: string }[] };
  const [firstError] = body.errors ?? [];
  if (firstError) throw new Error(firstError.message);
  if (!body.data) throw new Error('graphql answered without data');
  return body.data;
}

/** The signed-in member's tenant record (the single one the caller can see). */
export async function readOwnTenant(session: ApiSession): Promise<Record<string, unknown>> {
  const data = await graphql<{ listTenants: { items: Record<string, unknown>[] } }>(
    session,
    'query { listTenants { items { id name timezone closureDays holidayTogglesJson businessHoursOpen businessHoursClose requireMfa } } }',
  );
  const tenant = data.listTenants.items[0];
  if (!tenant) throw new Error('no tenant visible');
  return tenant;
}

/**
 * Adds a file to a request the way the desk does: the file's record with its SHA-256, then its
 * bytes through the presigned address the server grants. Answers the new file's id.
 */
export async function uploadRequestFile(
  session: ApiSession,
  file: { requestId: string; name: string; bytes: Uint8Array; contentType: string },
): Promise<string> {
  const { createHash } = await import('node:crypto');
  const created = await graphql<{ createFileNode: { id: string } }>(
    session,
    'mutation ($r: ID!, $n: String!, $t: String, $s: Int!, $h: String) { createFileNode(requestId: $r, name: $n, contentType: $t, size: $s, contentHash: $h) { id } }',
    {
      r: file.requestId,
      n: file.name,
      t: file.contentType,
      s: file.bytes.length,
      h: createHash('sha256').update(file.bytes).digest('hex'),
    },
  );
  const id = created.createFileNode.id;
  const grant = await graphql<{ getFileUploadUrl: string }>(
    session,
    'mutation ($f: ID!) { getFileUploadUrl(fileNodeId: $f) }',
    { f: id },
  );
  const { url, checksumSha256 } = JSON.parse(grant.getFileUploadUrl) as {
    url: string;
    checksumSha256?: string;
  };
  const headers: Record<string, string> = { 'content-type': file.contentType };
  // The store wants the checksum header exactly as the grant names it.
  if (checksumSha256) headers['x-amz-checksum-sha256'] = checksumSha256;
  const stored = await fetch(url, { method: 'PUT', body: new Uint8Array(file.bytes), headers });
  if (stored.status !== 200) throw new Error(`storing ${file.name} answered ${stored.status}`);
  return id;
}

/** Waits until the virus scan of a file has finished without finding anything. */
export async function waitForCleanScan(session: ApiSession, fileId: string): Promise<void> {
  await expect
    .poll(
      async () =>
        (
          await graphql<{ getFileNode: { scanState: string | null } }>(
            session,
            'query ($id: ID!) { getFileNode(id: $id) { scanState } }',
            { id: fileId },
          )
        ).getFileNode.scanState,
      { timeout: 60_000, interval: 500 },
    )
    .toMatch(/^(clean|skipped)$/);
}
