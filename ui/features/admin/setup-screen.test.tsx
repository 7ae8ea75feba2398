// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { MemoryRouter } from 'react-router-dom';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { SETUP_STEPS } from '../../domain/setup-progress';

const backend = vi.hoisted(() => ({
  tenantId: 't1' as string | null,
  progress: null as unknown,
  saved: [] as string[],
  failSave: false,
}));
vi.mock('./setup-backend', () => ({
  loadSetup: async () => ({
    tenantId: backend.tenantId,
    progress: backend.progress,
    facts: { departments: 1, members: 1, inventoryEntries: 0, custodyMode: null, portalSlug: null },
  }),
  saveSetupProgress: async (_id: string, json: string) => {
    if (backend.failSave) throw new Error('Could not save your progress.');
    backend.saved.push(json);
  },
  sendSetupTestReminder: async () => undefined,
}));
vi.mock('./departments-section', () => ({ DepartmentsSection: () => <p>Departments panel</p> }));
vi.mock('./users-section', () => ({ UsersSection: () => <p>Users panel</p> }));
vi.mock('./settings-section', () => ({ SettingsSection: () => <p>Settings panel</p> }));

import SetupScreen from './setup-screen';

afterEach(() => {
  cleanup();
  backend.saved = [];
  backend.failSave = false;
  backend.tenantId = 't1';
});

const renderSetup = () =>
  render(
    <MemoryRouter>
      <SetupScreen />
    </MemoryRouter>,
  );

describe('guided setup', () => {
  it('opens on the first step not done and saves before moving on', async () => {
    backend.progress = '{"v":1,"completedSteps":["departments"," ","departments"]}';
    renderSetup();
    await screen.findByRole('heading', { name: 'Users' });
    expect(screen.getByText('1 of 8 steps done')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Done — next step →' }));
    await screen.findByRole('heading', { name: 'Records inventory' });
    expect(JSON.parse(backend.saved[0] ?? '{}')).toEqual({
      v: 1,
      completedSteps: ['departments', 'users'],
    });
    // An upcoming step cannot be chosen in the rail; a done one can.
    expect(screen.queryByRole('button', { name: /Public portal look/ })).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: /Departments/ }));
    await screen.findByText('Step 1 of 8');
  });

  it('with every step done opens on the last one and says the agency is ready', async () => {
    backend.progress = SETUP_STEPS.map((s) => s.id);
    renderSetup();
    await screen.findByRole('heading', { name: 'First request' });
    expect(screen.getByText("You're ready to go live")).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Finish setup ✓' })).toBeTruthy();
  });

  it('keeps the step when the progress cannot be saved', async () => {
    backend.progress = null;
    backend.tenantId = null;
    renderSetup();
    await screen.findByRole('heading', { name: 'Departments' });
    fireEvent.click(screen.getByRole('button', { name: 'Done — next step →' }));
    await screen.findByText(/Your progress is shown but not saved yet/);
    expect(screen.getByRole('heading', { name: 'Departments' })).toBeTruthy();
    expect(screen.getByText('1 of 8 steps done')).toBeTruthy();
  });
});
