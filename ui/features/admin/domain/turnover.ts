/**
 * Handing the records desk from a leaving Records Access Officer to a
 * successor: who can be handed off, the checks before anything is sent, the
 * order of the two calls (successor invited first; the leaver signed out only
 * once that worked) and the texts the section shows.
 */
import { UserFacingError } from '../../../shared/data/errors';
import type { InviteReply } from './invite-reply';

export interface TurnoverMember {
  id: string;
  userId: string;
  email: string;
  displayName: string | null;
  roles: readonly string[];
  status: string;
}

/** "<display name> (<email>)", or the email alone. */
export function personLabel(m: Pick<TurnoverMember, 'email' | 'displayName'>): string {
  return m.displayName ? `${m.displayName} (${m.email})` : m.email;
}

/** The signed-in user's sign-in name is their email; the user id is compared too. */
export function isSignedInMember(m: Pick<TurnoverMember, 'userId' | 'email'>, me: string | null) {
  if (!me) return false;
  return m.userId === me || m.email.toLowerCase() === me.toLowerCase();
}

/** Active records officers other than the signed-in user. */
export function turnoverCandidates<M extends TurnoverMember>(
  members: readonly M[],
  me: string | null,
): M[] {
  return members.filter(
    (m) => m.status === 'active' && m.roles.includes('rao') && !isSignedInMember(m, me),
  );
}

export interface TurnoverInput {
  /** The chosen membership, or undefined when none (or an unknown one) is chosen. */
  leaver: TurnoverMember | undefined;
  successorEmail: string;
  successorName: string;
  deptScope: readonly string[];
}

/** The first failing check's message, or null. */
export function turnoverProblem(input: TurnoverInput, me: string | null): string | null {
  const { leaver } = input;
  if (!leaver) return 'choose the outgoing RAO';
  const email = input.successorEmail.trim();
  if (email === '') return "enter the successor's email";
  if (isSignedInMember(leaver, me))
    return 'you cannot run turnover on your own membership — have another tenant admin do it';
  if (email.toLowerCase() === leaver.email.trim().toLowerCase())
    return 'the successor must be a different person than the outgoing RAO';
  return null;
}

export function deactivatedSuccessorText(successor: string, leaverEmail: string): string {
  return `${successor} is a deactivated member — turnover did not retire ${leaverEmail}. Reactivate ${successor} (or its role) in the Users table first, or choose a different successor.`;
}

export function deactivateFailedText(leaverEmail: string, message: string): string {
  return `Successor invited, but deactivating ${leaverEmail} failed: ${message} — use Deactivate in the Users table to finish.`;
}

export function turnoverNotice(
  leaverEmail: string,
  successor: string,
  reply: InviteReply,
  openCount: number,
): string {
  const outcome = reply.alreadyMember
    ? `${successor} is already a member (${reply.status ?? 'active'}) — no new invitation sent`
    : reply.emailSent === false
      ? `${successor} already had an account — added as rao`
      : `invited ${successor} as rao (Cognito emailed a temporary password)`;
  return `RAO turnover complete: deactivated ${leaverEmail}; ${outcome}. The successor sees the ${openCount} open ${openCount === 1 ? 'item' : 'items'} below on their dashboard at first sign-in.`;
}

export interface TurnoverCalls {
  invite(args: {
    email: string;
    displayName?: string;
    roles: string[];
    deptScope: string[];
  }): Promise<InviteReply>;
  deactivate(membershipId: string): Promise<void>;
}

/**
 * Runs the hand-off and answers its notice. Every stop is a UserFacingError
 * with the section's wording; the leaver is never signed out unless the
 * successor's invitation went through and the successor is not a
 * deactivated member.
 */
export async function runTurnover(
  input: TurnoverInput,
  me: string | null,
  openCount: number,
  calls: TurnoverCalls,
): Promise<string> {
  const problem = turnoverProblem(input, me);
  if (problem !== null || !input.leaver) throw new UserFacingError(problem ?? '');
  const leaver = input.leaver;
  const successor = input.successorEmail.trim();
  const name = input.successorName.trim();
  const reply = await calls.invite({
    email: successor,
    ...(name ? { displayName: name } : {}),
    roles: ['rao'],
    deptScope: [...input.deptScope],
  });
  if (reply.alreadyMember && reply.status === 'deactivated')
    throw new UserFacingError(deactivatedSuccessorText(successor, leaver.email));
  try {
    await calls.deactivate(leaver.id);
  } catch (e) {
    const message = e instanceof Error ? e.message : String(e);
    throw new UserFacingError(deactivateFailedText(leaver.email, message));
  }
  return turnoverNotice(leaver.email, successor, reply, openCount);
}
