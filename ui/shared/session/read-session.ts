/** Reads the staff session afresh from the current access token. */
import { fetchAuthSession } from 'aws-amplify/auth';
import { sessionFromClaims, type Session } from './roles';

export async function readSession(): Promise<Session> {
  const { tokens } = await fetchAuthSession();
  const payload = tokens?.accessToken?.payload;
  if (!payload) throw new Error('not authenticated');
  return sessionFromClaims(payload as Record<string, unknown>);
}
