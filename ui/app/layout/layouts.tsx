import { useState, type ReactNode } from 'react';
import { Link, useLocation } from 'react-router-dom';
import type { Capabilities } from '../../shared/session/roles';
import { BuildFooter } from './build-footer';
import { phaseOf, visiblePhases } from './phases';
import { Wordmark } from './wordmark';

export interface LayoutSlots {
  helpButton: ReactNode;
  guidePanel: ReactNode;
  userMenu: ReactNode;
  children: ReactNode;
}

export function FullLayout({
  capabilities,
  helpButton,
  guidePanel,
  userMenu,
  children,
}: LayoutSlots & { capabilities: Capabilities }) {
  const [navOpen, setNavOpen] = useState(false);
  const { pathname } = useLocation();
  const current = phaseOf(pathname);
  const phases = visiblePhases(capabilities);

  return (
    <div className="layout layout-full">
      <a className="skip-link" href="#main-content">
        Skip to content
      </a>
      <header className="topbar">
        <Wordmark className="wordmark mono" />
        <button
          type="button"
          className="topnav-toggle"
          aria-controls="primary-nav"
          aria-expanded={navOpen}
          onClick={() => setNavOpen((v) => !v)}
        >
          <span aria-hidden="true">☰</span> Menu
          <span className="visually-hidden">
            {navOpen ? ' — hide navigation' : ' — show navigation'}
          </span>
        </button>
        <nav
          id="primary-nav"
          className={navOpen ? 'topnav is-open' : 'topnav'}
          aria-label="Primary"
        >
          {phases.map((p) => (
            <Link
              key={p.id}
              to={p.to}
              className={p.id === current.id ? 'active' : undefined}
              aria-current={p.id === current.id ? 'page' : undefined}
              onClick={() => setNavOpen(false)}
            >
              {p.label}
            </Link>
          ))}
        </nav>
        <div className="topbar-end">
          {capabilities.canIntake ? (
            <Link to="/intake" className="btn btn-primary btn-sm topbar-cta">
              New request
            </Link>
          ) : null}
          {helpButton}
          {userMenu}
        </div>
      </header>
      {current.subnav.length >= 2 && (current.gate === null || capabilities[current.gate]) ? (
        <nav className="subnav" aria-label={`${current.label} sections`}>
          {current.subnav.map((entry) => (
            <Link
              key={entry.to}
              to={entry.to}
              className={pathname === entry.to ? 'active' : undefined}
              aria-current={pathname === entry.to ? 'page' : undefined}
            >
              {entry.label}
            </Link>
          ))}
        </nav>
      ) : null}
      <main className="page" id="main-content" tabIndex={-1}>
        {guidePanel}
        {children}
      </main>
      <BuildFooter />
    </div>
  );
}

export function BareLayout({ helpButton, guidePanel, userMenu, children }: LayoutSlots) {
  return (
    <div className="layout layout-bare">
      <header className="topbar chrome-bare">
        <Wordmark className="wordmark mono" />
        <div className="topbar-end">
          {helpButton}
          {userMenu}
        </div>
      </header>
      <main className="page" id="main-content">
        {guidePanel}
        {children}
      </main>
      <BuildFooter />
    </div>
  );
}
