import { Authenticator } from '@aws-amplify/ui-react';
import '@aws-amplify/ui-react/styles.css';
import { signIn, type SignInInput } from 'aws-amplify/auth';
import { Wordmark } from '../layout/wordmark';
import { WorkspaceOpening } from './workspace-opening';

/** The standard sign-in form asks for SRP by default; our user pool speaks USER_PASSWORD_AUTH. */
export function passwordSignIn(input: SignInInput) {
  return signIn({
    ...input,
    options: {
      ...input.options,
      authFlowType: input.options?.authFlowType ?? 'USER_PASSWORD_AUTH',
    },
  });
}

const signInServices = { handleSignIn: passwordSignIn } as unknown as Parameters<
  typeof Authenticator
>[0]['services'];

function AuthHeader() {
  return (
    <div className="auth-header">
      <Wordmark className="auth-wordmark mono" />
      <p className="auth-lede">
        Municipal records request management — sign in to your agency workspace.
      </p>
    </div>
  );
}

/** The sign-in gate in front of the workspace (self sign-up hidden). */
export default function SignInGate() {
  return (
    <div className="auth-shell">
      <Authenticator hideSignUp services={signInServices} components={{ Header: AuthHeader }}>
        {({ signOut, user }) => (
          <WorkspaceOpening
            key={user?.userId ?? 'none'}
            userId={user?.userId ?? ''}
            loginId={user?.signInDetails?.loginId ?? user?.username ?? ''}
            onSignOut={() => signOut?.()}
          />
        )}
      </Authenticator>
    </div>
  );
}
