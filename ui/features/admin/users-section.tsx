/** Users & roles: the members, their status, and invitations. */
import { useCallback, useEffect, useState } from 'react';
import type { AdminMessages } from './admin-messages';
import { inviteUser, loadMembers, setMemberStatus, type MemberRow } from './admin-backend';
import { inviteNotice, resendNotice } from './domain/invite-reply';
import { INVITE_ROLES, roleLabels } from './domain/invite-roles';

const STATUS: Record<string, string> = {
  invited: 'Invited — not signed in yet',
  deactivated: 'Signed out',
  active: 'Active',
};

export function UsersSection({ messages }: { messages: AdminMessages }) {
  const [members, setMembers] = useState<MemberRow[]>([]);
  const [busy, setBusy] = useState(false);
  const [email, setEmail] = useState('');
  const [name, setName] = useState('');
  const [roles, setRoles] = useState<string[]>(['rao']);
  const { setError, setNotice } = messages;

  const reload = useCallback(() => {
    loadMembers().then(setMembers, setError);
  }, [setError]);
  useEffect(reload, [reload]);

  const run = async (action: () => Promise<string | null>) => {
    setBusy(true);
    setError(null);
    try {
      const notice = await action();
      setNotice(notice);
      reload();
    } catch (e) {
      setError(e);
    } finally {
      setBusy(false);
    }
  };

  const invite = () =>
    run(async () => {
      const trimmed = email.trim();
      const reply = await inviteUser({
        email: trimmed,
        ...(name.trim() ? { displayName: name.trim() } : {}),
        roles,
        deptScope: [],
      });
      setEmail('');
      setName('');
      setRoles(['rao']);
      return inviteNotice(trimmed, reply);
    });

  return (
    <div>
      <h2>Users</h2>
      <p>Everyone with access to your account, and what they can do.</p>
      <table>
        <thead>
          <tr>
            <th scope="col">User</th>
            <th scope="col">Roles</th>
            <th scope="col">Status</th>
            <th scope="col">Actions</th>
          </tr>
        </thead>
        <tbody>
          {members.map((m) => (
            <tr key={m.id}>
              <td>{m.displayName ? `${m.displayName} · ${m.email}` : m.email}</td>
              <td>{roleLabels(m.roles)}</td>
              <td>{STATUS[m.status] ?? m.status}</td>
              <td>
                {m.status === 'invited' ? (
                  <>
                    <button
                      type="button"
                      disabled={busy}
                      title="Re-send the temporary password"
                      onClick={() =>
                        run(async () => {
                          await inviteUser({
                            email: m.email,
                            roles: [],
                            deptScope: [],
                            resend: true,
                          });
                          return resendNotice(m.email);
                        })
                      }
                    >
                      Resend invite
                    </button>{' '}
                    <button
                      type="button"
                      disabled={busy}
                      onClick={() =>
                        run(() => setMemberStatus(m.id, 'deactivated').then(() => null))
                      }
                    >
                      Revoke
                    </button>
                  </>
                ) : m.status === 'deactivated' ? (
                  <button
                    type="button"
                    disabled={busy}
                    onClick={() => run(() => setMemberStatus(m.id, 'active').then(() => null))}
                  >
                    Reactivate
                  </button>
                ) : (
                  <button
                    type="button"
                    disabled={busy}
                    onClick={() => run(() => setMemberStatus(m.id, 'deactivated').then(() => null))}
                  >
                    Deactivate
                  </button>
                )}
              </td>
            </tr>
          ))}
        </tbody>
      </table>
      <h3>Invite a user</h3>
      <p>Send someone a sign-in invitation and choose what they can do.</p>
      <label className="field">
        <span className="field-label">Email *</span>
        <input type="email" value={email} onChange={(e) => setEmail(e.target.value)} />
      </label>
      <label className="field">
        <span className="field-label">Display name</span>
        <input value={name} onChange={(e) => setName(e.target.value)} />
      </label>
      <fieldset>
        <legend>Roles *</legend>
        {INVITE_ROLES.map(({ id, label, description }) => (
          <label key={id} className="invite-role">
            <input
              type="checkbox"
              checked={roles.includes(id)}
              aria-describedby={`invite-role-${id}`}
              onChange={(e) =>
                setRoles(e.target.checked ? [...roles, id] : roles.filter((r) => r !== id))
              }
            />
            <span>
              <span className="invite-role-name">{label}</span>
              <span id={`invite-role-${id}`} className="field-hint">
                {description}
              </span>
            </span>
          </label>
        ))}
      </fieldset>
      <button
        type="button"
        disabled={busy || email.trim() === '' || roles.length === 0}
        onClick={() => void invite()}
      >
        Send invitation
      </button>
    </div>
  );
}
