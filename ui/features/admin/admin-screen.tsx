/** The agency's administration page: a rail of sections and the section shown. */
import { useCallback, useEffect, useState } from 'react';
import { friendlyError } from '../../shared/data/errors';
import { Banner } from '../../shared/ui/banner';
import { useConfirm } from '../../shared/ui/confirm-dialog';
import { CoverageSection } from './coverage-section';
import { DepartmentsSection } from './departments-section';
import { DevicesSection } from './devices-section';
import { LawUpdatesSection } from './law-updates-section';
import { SettingsSection } from './settings-section';
import { TurnoverSection } from './turnover-section';
import { UsersSection } from './users-section';
import type { AdminMessages } from './admin-messages';
import './admin.css';

const SECTIONS = [
  ['settings', 'Settings'],
  ['users', 'Users & roles'],
  ['departments', 'Departments'],
  ['devices', 'Devices'],
  ['coverage', 'Coverage'],
  ['turnover', 'Turnover'],
  ['statute', 'Law updates'],
] as const;

type SectionId = (typeof SECTIONS)[number][0];

export default function AdminScreen() {
  const [section, setSection] = useState<SectionId>('settings');
  const [error, setErrorText] = useState<string | null>(null);
  const [notice, setNotice] = useState<string | null>(null);
  const setError = useCallback((e: unknown) => {
    setErrorText(e === null ? null : friendlyError(e));
  }, []);
  const messages: AdminMessages = { setError, setNotice };
  const [settingsDirty, setSettingsDirty] = useState(false);
  const { dialog, ask } = useConfirm();
  useEffect(() => {
    if (!settingsDirty) return;
    const warn = (e: BeforeUnloadEvent) => e.preventDefault();
    window.addEventListener('beforeunload', warn);
    return () => window.removeEventListener('beforeunload', warn);
  }, [settingsDirty]);
  return (
    <div className="admin-page">
      <h1>Administration</h1>
      <nav aria-label="Administration sections">
        <ul className="admin-rail">
          {SECTIONS.map(([id, label]) => (
            <li key={id}>
              <button
                type="button"
                aria-current={section === id ? 'page' : undefined}
                onClick={async () => {
                  if (
                    settingsDirty &&
                    id !== section &&
                    !(await ask({
                      title: 'Discard unsaved changes?',
                      question:
                        'You have unsaved settings changes. Leave this section and discard them?',
                      confirmLabel: 'Leave and discard',
                    }))
                  )
                    return;
                  setSettingsDirty(false);
                  setSection(id);
                  setErrorText(null);
                  setNotice(null);
                }}
              >
                {label}
              </button>
            </li>
          ))}
        </ul>
      </nav>
      <div className="admin-body">
        {dialog}
        {error ? (
          <Banner tone="over" title="Something went wrong">
            {error}
          </Banner>
        ) : null}
        {notice ? <Banner tone="info">{notice}</Banner> : null}
        <section aria-label={SECTIONS.find(([id]) => id === section)?.[1]}>
          {section === 'users' ? <UsersSection messages={messages} /> : null}
          {section === 'devices' ? <DevicesSection messages={messages} /> : null}
          {section === 'departments' ? <DepartmentsSection messages={messages} /> : null}
          {section === 'coverage' ? <CoverageSection messages={messages} /> : null}
          {section === 'statute' ? <LawUpdatesSection messages={messages} /> : null}
          {section === 'turnover' ? <TurnoverSection messages={messages} /> : null}
          {section === 'settings' ? (
            <SettingsSection messages={messages} onDirtyChange={setSettingsDirty} />
          ) : null}
        </section>
      </div>
    </div>
  );
}
