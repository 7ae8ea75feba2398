/** Devices: the signed-in computers and apps, and signing one out. */
import { useCallback, useEffect, useState } from 'react';
import { useConfirm } from '../../shared/ui/confirm-dialog';
import type { AdminMessages } from './admin-messages';
import { loadDevices, revokeDevice, type DeviceRow } from './admin-backend';

export function DevicesSection({ messages }: { messages: AdminMessages }) {
  const [devices, setDevices] = useState<DeviceRow[]>([]);
  const [busy, setBusy] = useState(false);
  const { setError, setNotice } = messages;
  const { dialog, ask } = useConfirm();
  const reload = useCallback(() => {
    loadDevices().then(setDevices, setError);
  }, [setError]);
  useEffect(reload, [reload]);

  const signOut = async (device: DeviceRow) => {
    const sure = await ask({
      title: 'Sign out this device?',
      question: `Sign out "${device.label}"? It loses access within about an hour and can be set up again later.`,
      confirmLabel: 'Sign out',
    });
    if (!sure) return;
    setBusy(true);
    setError(null);
    try {
      await revokeDevice(device.id);
      setNotice(`Revoked "${device.label}". Its refresh family dies at the next rotation.`);
      reload();
    } catch (e) {
      setError(e);
    } finally {
      setBusy(false);
    }
  };

  return (
    <div>
      {dialog}
      <h2>Devices</h2>
      <p>Computers and apps that are signed in to your account.</p>
      {devices.length === 0 ? (
        <p>
          <strong>No devices yet</strong> A computer shows up here the first time someone signs in
          from the desktop app or a front-desk browser.
        </p>
      ) : (
        <table>
          <thead>
            <tr>
              <th scope="col">Device</th>
              <th scope="col">Last used</th>
              <th scope="col">Status</th>
              <th scope="col">Actions</th>
            </tr>
          </thead>
          <tbody>
            {devices.map((d) => (
              <tr key={d.id} className={d.revoked ? 'row-dimmed' : undefined}>
                <td>{d.label}</td>
                <td>{d.lastSeen ? d.lastSeen.slice(0, 10) : '—'}</td>
                <td>{d.revoked ? 'Signed out' : 'Active'}</td>
                <td>
                  {d.revoked ? null : (
                    <button type="button" disabled={busy} onClick={() => void signOut(d)}>
                      Sign out
                    </button>
                  )}
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      )}
    </div>
  );
}
