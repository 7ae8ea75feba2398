import { describe, expect, it } from 'vitest';
import { UserFacingError } from '../../../shared/data/errors';
import type { InviteReply } from './invite-reply';
import {
  runTurnover,
  turnoverCandidates,
  turnoverNotice,
  turnoverProblem,
  type TurnoverCalls,
  type TurnoverInput,
  type TurnoverMember,
} from './turnover';

const member = (over: Partial<TurnoverMember> & { id: string }): TurnoverMember => ({
  userId: `u-${over.id}`,
  email: `${over.id}@millbrook.example`,
  displayName: null,
  roles: ['rao'],
  status: 'active',
  ...over,
});

const ME = 'admin@millbrook.example';
const leaver = member({ id: 'rita', displayName: 'Rita Ames' });

const input = (over: Partial<TurnoverInput> = {}): TurnoverInput => ({
  leaver,
  successorEmail: ' Sam@Millbrook.example ',
  successorName: '  Sam Cole ',
  deptScope: ['d-1'],
  ...over,
});

const reply = (over: Partial<InviteReply> = {}): InviteReply => ({
  alreadyMember: false,
  canResend: false,
  status: 'invited',
  emailSent: true,
  ...over,
});

/** Records every call in order; each step answers what the case says. */
function fakeCalls(answer: InviteReply | Error, deactivate: Error | null = null) {
  const log: string[] = [];
  const calls: TurnoverCalls = {
    invite: async (args) => {
      log.push(`invite ${JSON.stringify(args)}`);
      if (answer instanceof Error) throw answer;
      return answer;
    },
    deactivate: async (id) => {
      log.push(`deactivate ${id}`);
      if (deactivate) throw deactivate;
    },
  };
  return { calls, log };
}

describe('turnover candidates', () => {
  it('offers active records officers other than the signed-in user', () => {
    const members = [
      member({ id: 'admin', email: 'Admin@Millbrook.example', roles: ['tenant-admin', 'rao'] }),
      leaver,
      member({ id: 'gone', status: 'deactivated' }),
      member({ id: 'new', status: 'invited' }),
      member({ id: 'clerk', roles: ['intake-clerk'] }),
      member({ id: 'second' }),
    ];
    expect(turnoverCandidates(members, ME).map((m) => m.id)).toEqual(['rita', 'second']);
  });
});

describe('turnover checks, in order', () => {
  it.each([
    [
      'no person chosen',
      input({ leaver: undefined, successorEmail: '' }),
      'choose the outgoing RAO',
    ],
    ['a blank email', input({ successorEmail: '   ' }), "enter the successor's email"],
    [
      'the signed-in user leaving',
      input({ leaver: member({ id: 'admin', email: ME }) }),
      'you cannot run turnover on your own membership — have another tenant admin do it',
    ],
    [
      'the same person in another letter case',
      input({ successorEmail: 'RITA@millbrook.EXAMPLE' }),
      'the successor must be a different person than the outgoing RAO',
    ],
    ['a proper hand-off', input(), null],
  ])('%s', (_what, given, expected) => {
    expect(turnoverProblem(given, ME)).toBe(expected);
  });
});

describe('the notice after a hand-off', () => {
  it.each([
    [
      reply(),
      3,
      'RAO turnover complete: deactivated rita@millbrook.example; invited sam@x.example as rao (Cognito emailed a temporary password). The successor sees the 3 open items below on their dashboard at first sign-in.',
    ],
    [
      reply({ emailSent: false }),
      1,
      'RAO turnover complete: deactivated rita@millbrook.example; sam@x.example already had an account — added as rao. The successor sees the 1 open item below on their dashboard at first sign-in.',
    ],
    [
      reply({ alreadyMember: true, status: null, emailSent: false }),
      0,
      'RAO turnover complete: deactivated rita@millbrook.example; sam@x.example is already a member (active) — no new invitation sent. The successor sees the 0 open items below on their dashboard at first sign-in.',
    ],
  ])('%#', (given, count, text) => {
    expect(turnoverNotice('rita@millbrook.example', 'sam@x.example', given, count)).toBe(text);
  });
});

describe('running a hand-off', () => {
  it('invites the successor as records officer first, then signs the leaver out', async () => {
    const { calls, log } = fakeCalls(reply());
    const notice = await runTurnover(input(), ME, 2, calls);
    expect(log).toEqual([
      'invite {"email":"Sam@Millbrook.example","displayName":"Sam Cole","roles":["rao"],"deptScope":["d-1"]}',
      'deactivate rita',
    ]);
    expect(notice).toContain('deactivated rita@millbrook.example; invited Sam@Millbrook.example');
  });

  it('sends no display name when none is given', async () => {
    const { calls, log } = fakeCalls(reply());
    await runTurnover(input({ successorName: '  ', deptScope: [] }), ME, 0, calls);
    expect(log[0]).toBe('invite {"email":"Sam@Millbrook.example","roles":["rao"],"deptScope":[]}');
  });

  it.each([
    ['a failed check', input({ successorEmail: 'rita@millbrook.example' }), reply(), []],
    ['a failed invitation', input(), new Error('invite failed'), ['invite']],
    [
      'a deactivated successor',
      input(),
      reply({ alreadyMember: true, status: 'deactivated', emailSent: false }),
      ['invite'],
    ],
  ])('never signs the leaver out after %s', async (_what, given, answer, steps) => {
    const { calls, log } = fakeCalls(answer);
    await expect(runTurnover(given, ME, 0, calls)).rejects.toThrow();
    expect(log.map((l) => l.split(' ')[0])).toEqual(steps);
  });

  it('says what to do when the successor is a deactivated member', async () => {
    const { calls } = fakeCalls(reply({ alreadyMember: true, status: 'deactivated' }));
    const failure = runTurnover(input(), ME, 0, calls);
    await expect(failure).rejects.toBeInstanceOf(UserFacingError);
    await expect(failure).rejects.toThrow(
      'Sam@Millbrook.example is a deactivated member — turnover did not retire rita@millbrook.example. Reactivate Sam@Millbrook.example (or its role) in the Users table first, or choose a different successor.',
    );
  });

  it('tells how to finish when signing the leaver out fails after the invitation', async () => {
    const { calls, log } = fakeCalls(reply(), new Error('update failed'));
    await expect(runTurnover(input(), ME, 0, calls)).rejects.toThrow(
      'Successor invited, but deactivating rita@millbrook.example failed: update failed — use Deactivate in the Users table to finish.',
    );
    expect(log).toHaveLength(2);
  });
});
