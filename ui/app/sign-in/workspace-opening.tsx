import { useEffect, useState, type ReactNode } from 'react';
import { useLocation } from 'react-router-dom';
import { loadTenant } from '../../shared/data/tenant-context';
import { AnnouncementBanners } from '../layout/announcement-banners';
import { BareLayout, FullLayout } from '../layout/layouts';
import { UserMenu } from '../layout/user-menu';
import { ScreenSlot, WorkspaceRoutes } from '../routes/workspace-routes';
import { APPEALS_SCREEN, RESPONDER_WORKSPACE } from '../routes/route-table';
import { HelpButton, QuickGuidePanel, useQuickGuide } from '../layout/quick-guide';
import { readSession } from '../../shared/session/read-session';
import {
  capabilitiesOf,
  isAppealsOnly,
  isResponderOnly,
  NO_CAPABILITIES,
  type Capabilities,
  type Session,
} from '../../shared/session/roles';
import { enrollmentRequired } from './enrollment';
import { MfaEnrollmentPage, type TotpOps } from './mfa-enrollment-page';
import { amplifyTotpOps, enabledMfaMethods } from './totp-ops';

export interface OpeningDeps {
  readSession: () => Promise<Session>;
  loadTenant: () => Promise<Record<string, unknown> | null>;
  enabledMfaMethods: () => Promise<string[]>;
  totp: TotpOps;
}

const defaultDeps: OpeningDeps = {
  readSession,
  loadTenant,
  enabledMfaMethods,
  totp: amplifyTotpOps,
};

interface Decisions {
  responderOnly: boolean | null;
  appealsOnly: boolean;
  capabilities: Capabilities;
  session: Session | null;
}

export interface WorkspaceOpeningProps {
  userId: string;
  loginId: string;
  onSignOut: () => void;
  deps?: OpeningDeps;
}

/** After sign-in: read the session and the enrollment rule, then shape the workspace. */
export function WorkspaceOpening({
  userId,
  loginId,
  onSignOut,
  deps = defaultDeps,
}: WorkspaceOpeningProps) {
  const [decisions, setDecisions] = useState<Decisions>({
    responderOnly: null,
    appealsOnly: false,
    capabilities: NO_CAPABILITIES,
    session: null,
  });
  const [mustEnroll, setMustEnroll] = useState<boolean | null>(null);
  const { pathname } = useLocation();

  useEffect(() => {
    let live = true;
    deps.readSession().then(
      (session) =>
        live &&
        setDecisions({
          responderOnly: isResponderOnly(session.roles),
          appealsOnly: isAppealsOnly(session.roles),
          capabilities: capabilitiesOf(session.roles),
          session,
        }),
      () => live && setDecisions((d) => ({ ...d, responderOnly: false })),
    );
    Promise.all([deps.loadTenant(), deps.enabledMfaMethods()]).then(
      ([tenant, methods]) => live && setMustEnroll(enrollmentRequired(tenant, methods)),
      () => live && setMustEnroll(false),
    );
    return () => {
      live = false;
    };
  }, [deps]);

  const guide = useQuickGuide(userId, decisions.session, pathname);

  if (decisions.responderOnly === null || mustEnroll === null) return null;
  if (mustEnroll) {
    return (
      <MfaEnrollmentPage
        ops={deps.totp}
        onSignOut={onSignOut}
        onEnrolled={() => setMustEnroll(false)}
      />
    );
  }

  const slots = (offerSettings: boolean, content: ReactNode) => ({
    helpButton: <HelpButton state={guide} />,
    guidePanel: <QuickGuidePanel state={guide} />,
    userMenu: (
      <UserMenu loginId={loginId} onSignOut={onSignOut} offerNotificationSettings={offerSettings} />
    ),
    children: (
      <>
        <AnnouncementBanners />
        {content}
      </>
    ),
  });

  if (decisions.responderOnly)
    return <BareLayout {...slots(false, <ScreenSlot screen={RESPONDER_WORKSPACE} />)} />;
  if (decisions.appealsOnly)
    return <BareLayout {...slots(false, <ScreenSlot screen={APPEALS_SCREEN} />)} />;
  return (
    <FullLayout
      capabilities={decisions.capabilities}
      {...slots(
        true,
        <WorkspaceRoutes
          canAdmin={decisions.capabilities.canAdmin}
          capabilities={decisions.capabilities}
        />,
      )}
    />
  );
}
