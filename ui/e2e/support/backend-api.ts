/**
 * Direct calls to the backend for test set-up and checks: a password sign-in against the
 * user-pool endpoint and GraphQL requests with the access token it returns.
 */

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
