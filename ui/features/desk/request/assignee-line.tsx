/** "Assigned to" on the request page: who has the request, and an officer's claim or hand-on. */
import { useEffect, useId, useState } from 'react';
import { listAll } from '../../../shared/data/list-all';
import { model } from '../../../shared/data/client';
import { currentUserNames } from '../../../shared/data/tenant-context';
import { actorLabel } from '../../../domain/event-labels';
import { capabilitiesOf } from '../../../shared/session/roles';
import { handOnChoices, mayBeAssigned, type AssignableMember } from './request-assignee';
import { assignRequest } from './request-writes';
import type { PageContext } from './use-request-page';

export function AssigneeLine({
  requestId,
  status,
  assignee,
  context,
  disabled,
  run,
}: {
  requestId: string;
  status: string | null | undefined;
  assignee: string | null | undefined;
  context: PageContext;
  disabled: boolean;
  run: (action: () => Promise<void>) => Promise<boolean>;
}) {
  const canAssign = capabilitiesOf(context.roles).canRoute && mayBeAssigned(status);
  const [members, setMembers] = useState<AssignableMember[]>([]);
  const [me, setMe] = useState<string[]>([]);
  const [target, setTarget] = useState('');
  const selectId = useId();

  useEffect(() => {
    if (!canAssign) return;
    let live = true;
    void currentUserNames().then((names) => live && setMe(names));
    listAll((o) =>
      model('Membership').list({
        ...o,
        selectionSet: ['userId', 'displayName', 'email', 'roles', 'status'],
      }),
    ).then(
      (all) => live && setMembers(all),
      (e: unknown) => console.warn('[assignee]', e),
    );
    return () => {
      live = false;
    };
  }, [canAssign]);

  const mine = !!assignee && me.includes(assignee);
  const choices = handOnChoices(members, assignee);
  const myId = me[0] ?? null;

  return (
    <div className="rd-assignee">
      <p>
        <span className="rd-assignee-term">Assigned to:</span>{' '}
        {assignee ? actorLabel(assignee, context.members) : 'nobody yet'}
        {mine ? ' (you)' : ''}
      </p>
      {canAssign ? (
        <div className="rd-assignee-actions">
          {!mine && myId ? (
            <button
              type="button"
              className="btn btn-sm"
              disabled={disabled}
              onClick={() => void run(() => assignRequest(requestId, myId))}
            >
              Take this request
            </button>
          ) : null}
          {choices.length > 0 ? (
            <>
              <label htmlFor={selectId} className="field-label">
                Hand on to
              </label>
              <select
                id={selectId}
                value={target}
                disabled={disabled}
                onChange={(e) => setTarget(e.target.value)}
              >
                <option value="">choose…</option>
                {choices.map((c) => (
                  <option key={c.userId} value={c.userId}>
                    {c.label}
                  </option>
                ))}
              </select>
              <button
                type="button"
                className="btn btn-sm"
                disabled={disabled || target === ''}
                onClick={() =>
                  void run(async () => {
                    await assignRequest(requestId, target);
                    setTarget('');
                  })
                }
              >
                Hand on
              </button>
            </>
          ) : null}
        </div>
      ) : null}
    </div>
  );
}
